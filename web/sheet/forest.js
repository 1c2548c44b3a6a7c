// The forest plot and its summary, the checks across the studies, and the plot saved as SVG.
// It reads the sheet and the core's answers, and changes neither.

import {SVG, svgElement, drawable, AXIS_TITLES, RATIO_NAMES, axisTicks} from "./plot.js";

const $ = id => document.getElementById(id);

export function setUpForest(app) {
  const {OUT, SLICE, download, interval, isRead, labelColumn, nameOf, options, ownColumns, say, shown,
         table} = app;
  // --- The forest plot -------------------------------------------------------------------
  let redrawn = false;  // whether a label had to be drawn otherwise
  // A long sheet's plot shows its first studies; the summary is of all of them.
  const DRAWN = 500;
  let drawn = {};  // what the plot shows now
  let plotting = 0;
  // A long sheet's plot is drawn once typing lets it, not on every keystroke.
  // The checks across the studies need the whole sheet: worked out again a moment after the
  // studies change (at once for a short sheet), then shown in the rows and the plot.
  let acrossTimer = 0, acrossFor = "";
  function checkAcross() {
    clearTimeout(acrossTimer);
    acrossTimer = setTimeout(async () => {
      acrossTimer = 0;
      if (app.computing) return checkAcross();
      const rows = app.sheet.rows;
      const text = rows.length && app.sheet.keys.some(isRead) ? table(rows) : "";
      // The same studies under another measure (or level) are checked anew.
      const settings = JSON.stringify({...options(), results: false});
      const asked = text && settings + text;
      if (asked === acrossFor) return;
      acrossFor = asked;
      const edits = app.edits;
      const answer = text ? await app.work.call("quorvane_sheet_compute", settings, text)
                          : {across: []};
      if (acrossFor !== asked) return;  // a later check is on its way
      // Studies changed while they were checked (or the check was cancelled): checked again.
      if (answer.cancelled || edits !== app.edits) {
        acrossFor = "";
        return checkAcross();
      }
      if (answer.error) return;
      const before = app.across;
      app.across = new Map();
      rows.forEach((row, i) => answer.across[i] && app.across.set(row.id, answer.across[i]));
      const changed = app.sheet.rows.filter(r => (before.get(r.id) || "") !== (app.across.get(r.id) || ""));
      app.updateRows(changed);
      if (changed.length) drawPlot();
      const flagged = app.across.size;
      $("across-summary").textContent = flagged
          ? `Across the studies, ${flagged} ${flagged === 1 ? "study is" : "studies are"} ` +
            "marked ⚑: said in the row, never a change to a number."
          : "";
    }, app.sheet.rows.length > SLICE ? 1000 : 150);
  }
  // Effects of one sample share its value in a 'study' column: how many rows name a study, how
  // many studies they name, and how many of those have more than one effect.
  function sharedStudies() {
    if (!app.sheet.keys.includes("study")) return {effects: 0, studies: 0, repeated: 0};
    const counts = new Map();
    for (const row of app.sheet.rows) {
      const study = (row.cells.study ?? "").trim();
      // Of the effects there are to pool.
      if (study && app.results.get(row.id)?.values[OUT.yi] != null) {
        counts.set(study, (counts.get(study) || 0) + 1);
      }
    }
    const effects = [...counts.values()];
    return {effects: effects.reduce((a, b) => a + b, 0), studies: counts.size,
            repeated: effects.filter(n => n > 1).length};
  }
  // An effect's name where studies have several: its study, and its own label (the label
  // column where that is not the study, else the first of the coder's columns filled).
  function effectName(row, index, label = labelColumn()) {
    const study = (row.cells.study ?? "").trim();
    if (!study) return app.studyName(row, index, label);
    const own = label !== "study" ? row.cells[label]
                                  : ownColumns(label).map(k => row.cells[k]).find(v => v);
    return own ? `${study}: ${own}` : study;
  }
  function plot() {
    checkAcross();
    if (app.sheet.rows.length <= SLICE) return drawPlot();
    if (app.computing) return;
    clearTimeout(plotting);
    plotting = setTimeout(() => app.computing || drawPlot(), 300);
  }
  // The summaries are worked out off the page's thread: a drawing whose answers come after a
  // later one has begun is dropped.
  let drawing = 0;
  const pool = (yi, vi, drawn = 0) => app.work.call("quorvane_sheet_pool", JSON.stringify(
      {level: app.sheet.level, measure: app.sheet.measure, drawn, yi, vi}));
  // The plot says it is busy while its summary is being worked out.
  async function drawPlot() {
    const mine = ++drawing;
    $("plot").setAttribute("aria-busy", "true");
    try {
      await draw(mine);
    } finally {
      if (mine === drawing) $("plot").removeAttribute("aria-busy");
    }
  }
  // The order of the plot's studies: the sheet's, by estimate, by weight, or by a column of the
  // sheet (the labels, a year, the coder's own), its choices kept in step with the columns.
  const orderChoice = $("plot-order");
  orderChoice.addEventListener("change", () => drawPlot());
  function orderColumns() {
    const columns = [labelColumn(), ...ownColumns(labelColumn())].filter(k => k !== undefined);
    const fixed = 3;
    const now = [...orderChoice.options].slice(fixed).map(o => o.value);
    if (JSON.stringify(now) === JSON.stringify(columns)) return;
    const chosen = orderChoice.value;
    while (orderChoice.options.length > fixed) orderChoice.remove(fixed);
    for (const k of columns) orderChoice.add(new Option(`by ${nameOf(k)}`, k));
    orderChoice.value = [...orderChoice.options].some(o => o.value === chosen) ? chosen : "";
  }
  const isNarrow = () => $("plot").clientWidth < 600;
  // A phone turned, a window narrowed: the plot laid out again for its new width.
  addEventListener("resize", () => {
    if (drawn.narrow !== undefined && drawn.narrow !== isNarrow()) plot();
  });
  async function draw(mine) {
    const all = [];
    const label = labelColumn();
    orderColumns();
    app.sheet.rows.forEach((row, i) => {
      const r = app.results.get(row.id);
      if (!r || r.values[OUT.yi] == null || r.values[OUT["ci.lb"]] == null) return;
      all.push({row, i, yi: r.values[OUT.yi], vi: r.values[OUT.vi],
                lb: r.values[OUT["ci.lb"]], ub: r.values[OUT["ci.ub"]], r});
    });
    redrawn = false;
    // Marked ⚑ by the checks across the studies or by its own row's.
    const flagged = s => app.across.has(s.row.id) || Boolean(s.r.check);
    const grouped = sharedStudies();
    const studies = all.slice(0, DRAWN).map(s => {
      const name = grouped.repeated ? effectName(s.row, s.i, label) : app.studyName(s.row, s.i, label);
      const safe = drawable(name);
      redrawn ||= safe !== name;
      // A 2 x 2 table's SMD is d (escalc's OR2DL), not g: said beside it.
      const d = app.sheet.measure === "SMD" && /OR2DL/.test(s.r.route || "");
      return {...s, name: safe, text: interval(s.r), flagged: flagged(s), d};
    });
    const area = $("plot");
    const summary = $("plot-summary");
    if (!studies.length) {
      area.replaceChildren();
      summary.textContent = "The plot appears once a study has an effect size.";
      return;
    }
    const pooled = await pool(all.map(s => s.yi), all.map(s => s.vi), studies.length);
    if (mine !== drawing || pooled.cancelled) return;
    // As metafor's forest writes them: two decimals, a ratio as the ratio; squares sized by
    // the study's weight, from half to one and a half times the middle size.
    const ratio = !pooled.error && pooled.ratio;
    if (!pooled.error) {
      const weights = pooled.studies.map(p => p.weight);
      const least = Math.min(...weights), most = Math.max(...weights);
      studies.forEach((s, i) => {
        s.text = shown(pooled.studies[i].text) + (s.d ? " (d)" : "");
        s.weight = weights[i];
        s.size = most > least ? 8 * (0.5 + (weights[i] - least) / (most - least)) : 8;
      });
    } else {
      studies.forEach(s => (s.size = 8));
    }
    // Several effects of one study drawn together, in the order the studies first appear.
    if (grouped.repeated) {
      const first = new Map();
      studies.forEach((s, i) => {
        const study = (s.row.cells.study ?? "").trim() || `\u0000${i}`;
        if (!first.has(study)) first.set(study, i);
        s.group = first.get(study);
      });
      studies.sort((a, b) => a.group - b.group || a.i - b.i);
    }
    // Drawing only: where on the page each interval goes.
    const ends = studies.flatMap(s => [Number(s.lb), Number(s.ub)]);
    if (!pooled.error) ends.push(Number(pooled.pi_lb.value), Number(pooled.pi_ub.value));
    // A subgroup column chosen: each group's own summary, as rma(yi, vi) gives it on the
    // group's studies alone, in the order the groups first appear.
    const subgroups = [];
    let ungrouped = 0;  // studies with no subgroup: left out of the groups, and said
    if (!pooled.error && app.sheet.subgroup && app.sheet.keys.includes(app.sheet.subgroup)) {
      const members = new Map();
      for (const s of all) {
        const value = (s.row.cells[app.sheet.subgroup] ?? "").trim();
        if (!value) {
          ++ungrouped;
          continue;
        }
        if (!members.has(value)) members.set(value, []);
        members.get(value).push(s);
      }
      const pools = await Promise.all([...members.values()].map(
          group => pool(group.map(s => s.yi), group.map(s => s.vi))));
      if (mine !== drawing) return;
      for (const [value] of members) {
        const p = pools.shift();
        if (p.error) continue;
        subgroups.push({value: drawable(value), pooled: p});
        ends.push(Number(p.ci_lb.value), Number(p.ci_ub.value));
      }
    }
    // Whether the subgroups differ: Q between their summaries, each weighted by its SE (the
    // Cochrane Handbook's and RevMan's test), with G - 1 df.
    const between = subgroups.length > 1
        ? await pool(subgroups.map(g => g.pooled.estimate.value),
                     subgroups.map(g => String(Number(g.pooled.se.value) ** 2)))
        : null;
    if (mine !== drawing) return;
    // The order chosen under the plot (the sheet's, by estimate, by weight or by a column),
    // within each subgroup; the subgroups in the order they first appear, then the studies with
    // none. Each row of the plot: a subgroup's heading, a study, or a subgroup's summary.
    const order = $("plot-order").value;
    if (order) {
      const number = t => (t === "" || t == null || Number.isNaN(Number(t)) ? null : Number(t));
      const by = order === "estimate" ? s => Number(s.yi) : order === "weight" ? s => -(s.weight ?? 0)
                                      : s => s.row.cells[order] ?? "";
      studies.sort((a, b) => {
        const [u, v] = [by(a), by(b)];
        const [nu, nv] = [number(u), number(v)];
        if (nu !== null && nv !== null) return nu - nv || a.i - b.i;
        if (nu !== null || nv !== null) return nu === null ? 1 : -1;  // numbers first, blanks last
        return String(u).localeCompare(String(v), undefined, {numeric: true}) || a.i - b.i;
      });
    }
    const lines = [];
    if (subgroups.length) {
      const valueOf = s => drawable((s.row.cells[app.sheet.subgroup] ?? "").trim());
      for (const g of subgroups) {
        lines.push({heading: `${nameOf(app.sheet.subgroup)}: ${g.value}`});
        for (const s of studies) if (valueOf(s) === g.value) lines.push({study: s});
        lines.push({group: g}, {});
      }
      const rest = studies.filter(s => !subgroups.some(g => g.value === valueOf(s)));
      if (rest.length) {
        lines.push({heading: `No ${nameOf(app.sheet.subgroup)} (left out of the subgroups)`});
        for (const s of rest) lines.push({study: s});
        lines.push({});
      }
    } else {
      for (const s of studies) lines.push({study: s});
      lines.push({});
    }
    // No effect is 0 on every measure's scale (a ratio's log), and 0 is always on the axis.
    let lo = Math.min(0, ...ends), hi = Math.max(0, ...ends);
    if (hi - lo < 1e-9) [lo, hi] = [lo - 1, hi + 1];
    const ticks = axisTicks(lo, hi, ratio);
    [lo, hi] = [Math.min(lo, ticks[0].at), Math.max(hi, ticks.at(-1).at)];
    // The coder's columns chosen to be written beside the labels (metafor's ilab), at most four.
    const ilab = (app.sheet.plotColumns ?? []).filter(k => app.sheet.keys.includes(k)).slice(0, 4);
    // On a narrow screen (a phone) the estimates and weights come straight after the labels, so
    // that they are on the screen; the intervals are drawn to their right, reached by scrolling.
    const narrow = isNarrow();
    const LABELS = narrow ? 150 : 230, ILAB = 80, NAME = narrow ? 22 : 34;
    const ROW = 20, WIDTH = 360, TOP = 30;
    const after = LABELS + ilab.length * ILAB;
    const ESTIMATE = narrow ? after : after + WIDTH + 66;
    const WEIGHT = narrow ? ESTIMATE + 150 : after + WIDTH + 10;
    const LEFT = narrow ? WEIGHT + 60 : after, RIGHT = narrow ? 14 : 250;
    const x = v => LEFT + (Number(v) - lo) / (hi - lo) * WIDTH;
    lines.forEach((line, i) => {
      line.y = TOP + i * ROW + ROW / 2;
      if (line.study) line.study.y = line.y;
    });
    // Below the studies: the summary, its heterogeneity, and the test between the subgroups.
    const rows = lines.length + (pooled.error ? 0 : 2 + (between && !between.error ? 1 : 0));
    // A p as metafor's plots write it: four decimals, or below the least of them.
    const pAt = p => (Number(p.value) < 1e-4 ? "p < 0.0001" : `p = ${Number(p.value).toFixed(4)}`);
    const heterogeneity = p => `Q = ${shown(p.q.shown)}, df = ${p.df}, ${shown(pAt(p.q_p))}; ` +
                               `I² = ${shown(Number(p.i2.value).toFixed(1))}%, τ² = ${shown(p.tau2.shown)}`;
    const measureName = app.sheet.measure;
    // A study's interval and estimate placed on the scale, its text written, in its group
    // (label, line, square, text).
    const place = (g, s) => {
      const [, line, square, text, weight] = g.children;
      const share = s.weight === undefined ? "" : `${shown(s.weight.toFixed(1))}%`;
      if (weight.textContent !== share) weight.textContent = share;
      line.setAttribute("x1", x(s.lb));
      line.setAttribute("x2", x(s.ub));
      square.setAttribute("x", x(s.yi) - s.size / 2);
      square.setAttribute("y", Number(square.dataset.y) - s.size / 2);
      square.setAttribute("width", s.size);
      square.setAttribute("height", s.size);
      if (s.weight !== undefined) square.dataset.weight = s.weight;
      if (text.textContent !== s.text) text.textContent = s.text;
    };
    // The same studies: only what changed is placed again (all of them on a new scale), so
    // that a keystroke in a long sheet does not make and lay out every label anew.
    const key = [measureName, app.sheet.level, Boolean(pooled.error), lo, hi, app.sheet.subgroup, order, narrow,
                 between && !between.error, ...ilab,
                 ...studies.map(s => ilab.map(k => s.row.cells[k] ?? "").join("\u0002")),
                 ...subgroups.map(g => `${g.value} ${g.pooled.k}`),
                 ...studies.map(s => (s.flagged ? "\u2691 " : "") + s.name)].join("\u0001");
    let svg = area.querySelector("svg");
    if (!svg || drawn.key !== key) {
      const height = TOP + rows * ROW + 40;
      svg = svgElement("svg", {viewBox: `0 0 ${LEFT + WIDTH + RIGHT} ${height}`,
                               width: LEFT + WIDTH + RIGHT, height, role: "img",
                               "aria-labelledby": "plot-svg-title plot-svg-desc",
                               "font-family": "Quorvane Sans, Arial, sans-serif",
                               "font-size": 12, fill: "currentColor"});
      svg.appendChild(svgElement("title", {id: "plot-svg-title"},
                                 `Forest plot of ${all.length} studies (${measureName})` +
                                 (all.length > studies.length ? `, the first ${studies.length} drawn` : "")));
      svg.appendChild(svgElement("desc", {id: "plot-svg-desc"}));
      svg.appendChild(svgElement("text", {x: 4, y: 16, "font-weight": "bold"}, "Study"));
      svg.appendChild(svgElement("text", {x: WEIGHT, y: 16, "font-weight": "bold"}, "Weight"));
      ilab.forEach((k, j) => svg.appendChild(svgElement("text", {x: LABELS + j * ILAB, y: 16, "font-weight": "bold",
                                                                  class: "ilab"}, drawable(nameOf(k)).slice(0, 11))));
      svg.appendChild(svgElement("text", {x: ESTIMATE, y: 16, "font-weight": "bold"},
                                 `${ratio ? measureName.replace("ROM", "RoM") : measureName} ` +
                                 `[${app.sheet.level}% CI]`));
      // Rules, as journals print them: under the header, and above the summary.
      const rule = y => svgElement("line", {x1: 0, x2: LEFT + WIDTH + RIGHT, y1: y, y2: y,
                                            stroke: "currentColor", "stroke-width": 0.5});
      svg.append(rule(TOP - 8), rule(TOP + lines.length * ROW));
      drawn = {key, narrow, texts: [], groups: [], ticks: []};
      // Down to the summary's diamond, clear of the lines written under it.
      drawn.zero = svgElement("line", {y1: TOP - 6, y2: TOP + (lines.length + (pooled.error ? 0 : 1)) * ROW,
                                       stroke: "currentColor",
                                       "stroke-dasharray": "3 3"});
      svg.appendChild(drawn.zero);
      for (const line of lines.filter(l => l.heading)) {
        svg.appendChild(svgElement("text", {x: 4, y: line.y + 4, "font-weight": "bold",
                                            class: "heading"}, line.heading.slice(0, 60)));
      }
      studies.forEach(s => {
        const y = s.y;
        const g = svgElement("g", {class: "study"});
        g.append(svgElement("text", {x: subgroups.length ? 14 : 4, y: y + 4,
                                     ...(s.flagged ? {"font-weight": "bold"} : {})},
                            (s.flagged ? "\u2691 " : "") + s.name.slice(0, NAME)),
                 svgElement("line", {y1: y, y2: y, stroke: "currentColor", "stroke-width": 1.5}),
                 svgElement("rect", {"data-y": y}),
                 svgElement("text", {x: ESTIMATE, y: y + 4}),
                 svgElement("text", {x: WEIGHT, y: y + 4, class: "weight"}));
        place(g, s);
        svg.appendChild(g);
        ilab.forEach((k, j) => svg.appendChild(svgElement("text", {x: LABELS + j * ILAB, y: y + 4, class: "ilab"},
                                                          drawable(s.row.cells[k] ?? "").slice(0, 11))));
        drawn.groups.push(g);
        drawn.texts.push(s.yi + s.lb + s.ub);
      });
      const axisY = TOP + rows * ROW + 4;
      svg.appendChild(svgElement("line", {x1: LEFT, x2: LEFT + WIDTH, y1: axisY, y2: axisY,
                                          stroke: "currentColor"}));
      const axis = svgElement("g", {class: "axis"});
      for (const t of ticks) {
        axis.append(svgElement("line", {x1: x(t.at), x2: x(t.at), y1: axisY, y2: axisY + 4,
                                        stroke: "currentColor"}),
                    svgElement("text", {x: x(t.at), y: axisY + 16, "text-anchor": "middle"},
                               shown(t.text)));
      }
      axis.appendChild(svgElement("text", {x: LEFT + WIDTH / 2, y: axisY + 32,
                                           "text-anchor": "middle"}, AXIS_TITLES[measureName]));
      svg.appendChild(axis);
      if (!pooled.error) {
        const y = TOP + lines.length * ROW + ROW / 2;
        // The prediction interval as metafor's forest draws it: dotted, through the diamond.
        drawn.prediction = svgElement("line", {y1: y, y2: y, stroke: "currentColor",
                                               "stroke-dasharray": "2 2"});
        drawn.diamond = svgElement("polygon");
        drawn.diamond.dataset.y = y;
        drawn.pooledText = svgElement("text", {x: ESTIMATE, y: y + 4, "font-weight": "bold", class: "pooled"});
        drawn.heterogeneity = svgElement("text", {x: 4, y: y + ROW + 4, class: "heterogeneity"});
        svg.append(drawn.prediction, drawn.diamond,
                   svgElement("text", {x: 4, y: y + 4, "font-weight": "bold"},
                              narrow ? "RE model (REML)" : "RE model (REML), a first look"),
                   drawn.pooledText, drawn.heterogeneity);
        if (between && !between.error) {
          svg.append(svgElement("text", {x: 4, y: y + 2 * ROW + 4, class: "between"},
                                `Test for subgroup differences: Q = ${shown(between.q.shown)}, ` +
                                `df = ${between.df}, ${shown(pAt(between.q_p))}`));
        }
        drawn.subgroups = subgroups.map(g => {
          const gy = lines.find(l => l.group === g).y;
          const diamond = svgElement("polygon", {"data-y": gy, class: "subgroup"});
          const text = svgElement("text", {x: ESTIMATE, y: gy + 4});
          // Its heterogeneity under it, as metafor's forest writes a subgroup's.
          const said = svgElement("text", {x: 14, y: gy + 4 + ROW / 2 + 2, "font-size": 10,
                                           class: "subgroup-text"});
          svg.append(diamond, svgElement("text", {x: 14, y: gy + 4},
                                         `${nameOf(app.sheet.subgroup)}: ${g.value} ` +
                                         `(k = ${g.pooled.k})`.slice(0, 60)), text);
          svg.append(said);
          return {diamond, text, said};
        });
      }
      area.replaceChildren(svg);
    } else {
      const rescaled = drawn.lo !== lo || drawn.hi !== hi;
      studies.forEach((s, i) => {
        if (!rescaled && drawn.texts[i] === s.yi + s.lb + s.ub) return;
        place(drawn.groups[i], s);
        drawn.texts[i] = s.yi + s.lb + s.ub;
      });
    }
    if (drawn.lo !== lo || drawn.hi !== hi) {
      [drawn.lo, drawn.hi] = [lo, hi];
      drawn.zero.setAttribute("x1", x(0));
      drawn.zero.setAttribute("x2", x(0));
    }
    const desc = svg.querySelector("desc");
    if (pooled.error) {
      summary.textContent = `No summary: ${pooled.error}.`;
      desc.textContent = summary.textContent;
      return;
    }
    const y = Number(drawn.diamond.dataset.y);
    drawn.diamond.setAttribute("points",
        [[pooled.ci_lb, 0], [pooled.estimate, -6], [pooled.ci_ub, 0], [pooled.estimate, 6]]
            .map(([v, dy]) => `${x(v.value)},${y + dy}`).join(" "));
    drawn.prediction.setAttribute("x1", x(pooled.pi_lb.value));
    drawn.prediction.setAttribute("x2", x(pooled.pi_ub.value));
    drawn.pooledText.textContent = shown(pooled.text);
    drawn.heterogeneity.textContent = `Heterogeneity: ${heterogeneity(pooled)}`;
    subgroups.forEach((g, i) => {
      const {diamond, text, said} = drawn.subgroups[i];
      said.textContent = heterogeneity(g.pooled);
      const gy = Number(diamond.dataset.y);
      diamond.setAttribute("points",
          [[g.pooled.ci_lb, 0], [g.pooled.estimate, -5], [g.pooled.ci_ub, 0], [g.pooled.estimate, 5]]
              .map(([v, dy]) => `${x(v.value)},${gy + dy}`).join(" "));
      text.textContent = shown(g.pooled.text);
    });
    const bySubgroup = subgroups.length
        ? ` By ${nameOf(app.sheet.subgroup)}: ` + subgroups.map(g => `${g.value} ${shown(g.pooled.text)} ` +
                                                               `(k = ${g.pooled.k})`).join("; ") + "." +
          (between && !between.error
               ? ` Test of subgroup differences: Q = ${shown(between.q.shown)} (${between.df} df, ` +
                 `p = ${shown(between.q_p.shown)}), between the subgroups' summaries.`
               : "") +
          (ungrouped ? ` ${app.studies(ungrouped)} ${ungrouped === 1 ? "has" : "have"} no ` +
                       `${nameOf(app.sheet.subgroup)}: left out of the subgroups and of their test ` +
                       "(as in the R lines)." : "")
        : "";
    const logs = `${shown(pooled.estimate.shown)}, ${app.sheet.level}% CI ${shown(pooled.ci_lb.shown)} ` +
                 `to ${shown(pooled.ci_ub.shown)}`;
    const shared = grouped.repeated
        ? `${grouped.effects} effects from ${grouped.studies} studies (the study column), ` +
          `${grouped.repeated} of them with several: effects of one study are not independent, ` +
          "and this first look pools them as if they were; rma.mv in the R lines below models " +
          "them. "
        : "";
    // Counted over every study pooled, in the words the sheet's other count uses (the checks
    // across the studies), so that the two never seem to disagree.
    const acrossMarked = all.filter(s => app.across.has(s.row.id)).length;
    const ownMarked = all.filter(s => s.r.check).length;
    const marked = all.filter(flagged).length;
    const markedWhy = [acrossMarked ? `${acrossMarked} by the checks across the studies` : "",
                       ownMarked ? `${ownMarked} by ${ownMarked === 1 ? "its" : "their"} own row's checks` : ""]
        .filter(Boolean).join(", ");
    const text = shared + `A first look, not an analysis: the random-effects summary (REML, as ` +
        `metafor's rma(yi, vi) computes it) of ${pooled.k} ${pooled.k === 1 ? "study" : "studies"}` +
        ` is ${ratio ? `${RATIO_NAMES[measureName]} ${shown(pooled.text)} (its log ${logs})`
                     : `${measureName} ${logs}`}; prediction interval ${shown(pooled.pi_text)}` +
        `${ratio ? " (as a ratio)" : ""}; tau² = ` +
        `${shown(pooled.tau2.shown)}, I² = ${shown(Number(pooled.i2.value).toFixed(2))}%, Q = ` +
        `${shown(pooled.q.shown)} (${pooled.df} df, p = ${shown(pooled.q_p.shown)}).` +
        (all.length > studies.length ? ` The plot draws the first ${studies.length}.` : "") +
        bySubgroup + (marked ? ` ⚑ marks ${app.studies(marked)} (${markedWhy}): see the row.` : "");
    summary.textContent = text;
    desc.textContent = text;
    // The whole numbers, for whoever checks them against R.
    for (const name of ["estimate", "se", "ci_lb", "ci_ub", "tau2", "i2", "q", "q_p"]) {
      summary.dataset[name] = pooled[name].value;
    }
    for (const name of ["q", "q_p"]) {
      if (between && !between.error) summary.dataset[`between_${name}`] = between[name].value;
      else delete summary.dataset[`between_${name}`];
    }
  }
  $("save-svg").addEventListener("click", () => {
    const svg = $("plot").querySelector("svg");
    if (!svg) return say("There is no plot yet: no study has an effect size.", true);
    const copy = svg.cloneNode(true);
    copy.setAttribute("xmlns", SVG);
    copy.setAttribute("style", "color: #000; background: #fff");
    const name = app.sheet.name.replace(/\.csv$/i, "") + "-forest.svg";
    download(name, new XMLSerializer().serializeToString(copy), "image/svg+xml");
    say(`Saved ${name} (your browser's downloads).` + (redrawn ? " Control characters in " +
        "labels (as PDFs paste them) are drawn as their symbols, ␁ and the like." : ""));
  });
  return {plot, sharedStudies};
}
