// Writes a small PDF for extract's tests from text files, a page each: "text:FILE" sets the text
// in one column, "columns:FILE" its paragraphs in two columns (read down the left, then the right),
// "picture:FILE" the text as an image with no text behind it, as a scanned page is.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

QString Read(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The paragraphs of `text` set in `box`, one after the other.
void Set(QPainter& painter, const QRectF& box, const QStringList& paragraphs) {
  double y = box.top();
  for (const QString& paragraph : paragraphs) {
    const QRectF room(box.left(), y, box.width(), box.bottom() - y);
    const QRectF used = painter.boundingRect(room, Qt::TextWordWrap, paragraph);
    painter.drawText(room, Qt::TextWordWrap, paragraph);
    y += used.height() + painter.fontMetrics().height();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: make_pdf OUT.pdf text:|columns:|picture:FILE ...\n");
    return 2;
  }
  QPdfWriter writer(args[1]);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(300);
  writer.setCreator("quorvane tests");
  QPainter painter(&writer);
  QFont font("Liberation Serif");
  font.setPointSizeF(10);
  painter.setFont(font);
  const QRectF page = painter.viewport();
  const QRectF body = page.adjusted(250, 250, -250, -250);
  for (int i = 2; i < args.size(); ++i) {
    if (i > 2) writer.newPage();
    const QString kind = args[i].section(':', 0, 0);
    const QString text = Read(args[i].section(':', 1));
    if (text.isEmpty()) {
      std::fprintf(stderr, "make_pdf: cannot read %s\n", qPrintable(args[i]));
      return 2;
    }
    const QStringList paragraphs = text.trimmed().split("\n\n");
    if (kind == "text") {
      Set(painter, body, paragraphs);
    } else if (kind == "columns") {
      const double half = (body.width() - 100) / 2;
      const auto middle = paragraphs.begin() + (paragraphs.size() + 1) / 2;
      Set(painter, QRectF(body.left(), body.top(), half, body.height()),
          QStringList(paragraphs.begin(), middle));
      Set(painter, QRectF(body.right() - half, body.top(), half, body.height()),
          QStringList(middle, paragraphs.end()));
    } else if (kind == "picture") {
      QImage image(body.size().toSize() / 2, QImage::Format_Grayscale8);
      image.fill(Qt::white);
      QPainter on_image(&image);
      QFont small = font;
      small.setPixelSize(24);
      on_image.setFont(small);
      Set(on_image, QRectF(QPointF(0, 0), image.size()), paragraphs);
      on_image.end();
      painter.drawImage(body, image);
    } else {
      std::fprintf(stderr, "make_pdf: %s is not text:, columns: or picture:\n", qPrintable(args[i]));
      return 2;
    }
  }
  return painter.end() ? 0 : 1;
}
