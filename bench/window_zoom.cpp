// The zoom's relayout: the window resized between its layout size and twice that, repeatedly,
// timing each resize to 2x (every control placed, every font set and fitted) and the repaint
// that follows; a repaint at 2x with no resize is the baseline. Medians of N rounds.
// Usage: window_zoom [ROUNDS]   (QT_QPA_PLATFORM=offscreen by default)
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "form1.h"
#include "geometry.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  auto form = quorvane::ui::CreateForm1();
  form->show();
  QApplication::processEvents();
  std::vector<double> relayout, relayout_paint, paint_only;
  QElapsedTimer timer;
  for (int i = 0; i < rounds; ++i) {
    form->resize(quorvane::ui::kLayoutSize);
    form->repaint();
    timer.start();
    form->resize(quorvane::ui::kLayoutSize * 2);
    relayout.push_back(timer.nsecsElapsed() / 1e6);
    form->repaint();
    relayout_paint.push_back(timer.nsecsElapsed() / 1e6);
    timer.start();
    form->repaint();
    paint_only.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::printf(
      "zoom 1 -> 2, median of %d rounds: relayout %.3f ms, relayout and repaint %.3f ms; "
      "repaint alone at 2x %.3f ms (relayout and repaint / repaint alone: %.2f)\n",
      rounds, Median(relayout), Median(relayout_paint), Median(paint_only),
      Median(relayout_paint) / Median(paint_only));
  return 0;
}
