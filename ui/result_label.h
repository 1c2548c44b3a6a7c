// An output label that never cuts its result: too wide for its box, the text is shown smaller,
// and where that would no longer be legible it wraps anywhere within the box. Selecting, copying
// and the accessible name always give the whole text, with no break characters in it.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

class QTextLayout;

namespace quorvane::ui {

class ResultLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // The size the result is shown in when it fits; set by the layout at every zoom.
  void SetNominalFont(const QFont& font);
  // Shows `text` (empty clears the label) and makes it what a screen reader reads out.
  void ShowResult(const QString& text);
  // The selected part of the text, or empty.
  QString Selection() const;
  // Puts the selection, or the whole result when nothing is selected, on the clipboard.
  void Copy() const;
  // Whether the text is currently wrapped onto more than one line.
  bool Wrapped() const { return wrap_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Refit();
  void LayOut(QTextLayout& layout) const;
  int PositionAt(QPointF point) const;
  void Select(int anchor, int cursor);

  QFont nominal_;
  bool wrap_ = false;
  int anchor_ = 0, cursor_ = 0;  // the selection, as text positions
};

}  // namespace quorvane::ui
