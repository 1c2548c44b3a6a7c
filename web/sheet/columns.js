// The Columns… dialog: the coder's own columns added, renamed, moved and deleted, and the
// subgroup chosen. It changes the sheet only by records.

const $ = id => document.getElementById(id);

export function setUpColumns(app) {
  const {FIELDS, FIRST, RESULTS, labelColumn, nameOf, ownColumns} = app;
  // --- The coder's own columns -------------------------------------------------------------
  const columnsDialog = $("columns");
  function columnSaid(text, fault) {
    $("columns-said").textContent = text;
    $("columns-said").classList.toggle("fault", Boolean(fault));
  }
  // Why a name cannot be a column of the coder's own, or "".
  function refusedName(name, except) {
    if (!name) return "A column needs a name.";
    if (FIELDS.has(name) || name === "reported") {
      return `${name} is a column meta reads: choose the kind of statistic that has it.`;
    }
    if (RESULTS.has(name)) return `${name} is a column of the results.`;
    if (app.sheet.columns.some((c, i) => app.sheet.keys[i] !== except && c.trim() === name)) {
      return `There is a column ${name} already.`;
    }
    return "";
  }
  function listColumns() {
    const list = $("columns-list");
    // Made anew, the list keeps the focus where it was (Tab or Enter after a rename would
    // otherwise leave it on the page behind the dialog).
    const controls = () => [...list.querySelectorAll("input, button")];
    const focused = controls().indexOf(document.activeElement);
    list.replaceChildren();
    const label = labelColumn();
    const mine = [...(label !== undefined ? [label] : []), ...ownColumns(label)];
    mine.forEach((key, i) => {
      const li = document.createElement("li");
      const name = document.createElement("input");
      name.type = "text";
      name.value = nameOf(key);
      name.setAttribute("aria-label", `Name of the column ${nameOf(key)}` +
                        (key === label ? " (the studies' labels)" : ""));
      name.addEventListener("change", () => {
        const to = name.value.trim();
        const why = refusedName(to, key);
        if (why) {
          name.value = nameOf(key);
          return columnSaid(why, true);
        }
        app.change({op: "column-rename", key, name: to, to});
        columnSaid(`Renamed the column to ${to}.`);
        // Once Tab has moved the focus on (a rename is told as the box is left), so that the
        // list made anew keeps it there.
        setTimeout(columnsChanged);
      });
      li.append(name);
      if (key === label) li.append(" (the studies' labels)");
      else {
        // Written beside the labels in the plot, as metafor's forest writes its ilab columns.
        const shown = document.createElement("label");
        const box = document.createElement("input");
        box.type = "checkbox";
        box.checked = (app.sheet.plotColumns ?? []).includes(key);
        box.addEventListener("change", () => {
          const chosen = new Set(app.sheet.plotColumns ?? []);
          if (box.checked) chosen.add(key);
          else chosen.delete(key);
          app.change({op: "plot-columns", keys: app.sheet.keys.filter(k => chosen.has(k))});
          columnSaid(box.checked ? `The plot writes ${nameOf(key)} beside the labels.`
                                 : `The plot no longer writes ${nameOf(key)}.`);
          app.plot();
        });
        shown.append(box, " in the plot");
        li.append(shown);
      }
      for (const [text, what, by] of [["↑", "Move up", -1], ["↓", "Move down", 1]]) {
        const neighbour = mine[i + by];
        if (!neighbour || key === label || neighbour === label) continue;
        const b = document.createElement("button");
        b.type = "button";
        const symbol = document.createElement("span");
        symbol.setAttribute("aria-hidden", "true");
        symbol.textContent = text;
        b.append(symbol);
        const words = document.createElement("span");
        words.className = "visually-hidden";
        words.textContent = `${what}, ${nameOf(key)}`;
        b.append(words);
        b.addEventListener("click", () => {
          app.change({op: "column-move", key, by: app.sheet.keys.indexOf(neighbour) - app.sheet.keys.indexOf(key)});
          columnSaid(`Moved ${nameOf(key)} ${by < 0 ? "up" : "down"}.`);
          columnsChanged();
        });
        li.append(b);
      }
      const remove = document.createElement("button");
      remove.type = "button";
      remove.textContent = "Delete";
      remove.setAttribute("aria-label", `Delete the column ${nameOf(key)}`);
      remove.addEventListener("click", () => {
        const filled = app.sheet.rows.filter(r => (r.cells[key] ?? "") !== "").length;
        if (filled && !confirm(`Delete the column ${nameOf(key)} and what ${filled} ` +
                               `${filled === 1 ? "study holds" : "studies hold"} in it?`)) return;
        const name = nameOf(key);
        app.change({op: "column-remove", key});
        columnSaid(`Deleted the column ${name}.`);
        columnsChanged();
        $("column-name").focus();
      });
      li.append(remove);
      list.appendChild(li);
    });
    if (focused >= 0) controls()[Math.min(focused, controls().length - 1)]?.focus();
  }
  function columnsChanged() {
    app.render(Math.max(app.tbody.children.length, FIRST));
    listColumns();
    listSubgroups();
  }
  // The subgroup: one of the coder's columns, whose values group the summaries.
  function listSubgroups() {
    const choice = $("subgroup");
    choice.replaceChildren(new Option("none", ""));
    for (const key of ownColumns()) choice.add(new Option(nameOf(key), key));
    choice.value = app.sheet.keys.includes(app.sheet.subgroup) ? app.sheet.subgroup : "";
  }
  $("subgroup").addEventListener("change", () => {
    app.change({op: "subgroup", key: $("subgroup").value});
    columnSaid($("subgroup").value ? `The plot gives each ${nameOf($("subgroup").value)}'s summary.`
                                   : "No subgroups.");
    app.rLines();
    app.plot();
  });
  $("columns-open").addEventListener("click", () => {
    columnSaid("");
    listColumns();
    listSubgroups();
    columnsDialog.showModal();
    $("column-name").focus();
  });
  const addColumn = () => {
    const name = $("column-name").value.trim();
    const why = refusedName(name);
    if (why) return columnSaid(why, true);
    // With no label column yet, the first column of one's own would become the labels.
    if (labelColumn() === undefined) app.change({op: "column-add", name: "study", key: "study"});
    app.change({op: "column-add", name, key: name});
    $("column-name").value = "";
    columnSaid(`Added the column ${name}: type it in each study.`);
    columnsChanged();
    $("column-name").focus();
  };
  $("column-add").addEventListener("click", addColumn);
  $("column-name").addEventListener("keydown", e => {
    if (e.key === "Enter") {
      e.preventDefault();
      addColumn();
    }
  });
  $("columns-close").addEventListener("click", () => columnsDialog.close());
}
