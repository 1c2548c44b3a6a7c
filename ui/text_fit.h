// Text that fits its box: the largest font in which a text fits, and a button caption broken onto
// lines as the old buttons broke it. Serves captions, results and the picture alike.
#pragma once

#include <QFont>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>

namespace quorvane::ui {

// The largest font, no larger than `nominal` and no smaller than a tenth of it, whose text fits
// `box`; `extent` gives the size that the text takes in a font.
QFont LargestFitting(const QFont& nominal, QSize box,
                     const std::function<QSizeF(const QFont&)>& extent);

// A caption wider than `width` broken at its blanks onto further lines ('\n' between them). The
// blanks inside a line keep their width, which is why the captions hold runs of them:
// " compute for    BG design " breaks after "for", not after "BG".
QString WrappedCaption(const QString& caption, const QFont& font, int width);

}  // namespace quorvane::ui
