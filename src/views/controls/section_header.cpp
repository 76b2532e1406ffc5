/*
 * Builds the two fixed parts of a sectioned list, the heading and the closing line, both coloured
 * from the palette so that they follow the theme.
 */
#include "views/controls/section_header.h"

#include <QFrame>

namespace zv {

SectionHeader::SectionHeader(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // Markup in a heading is shown as written.
    setTextFormat(Qt::PlainText);
    setContentsMargins(16, 16, 16, 4);
    setStyleSheet(QStringLiteral("color: palette(highlight); font-size: 14px; font-weight: 600;"));
    setAccessibleName(text);
}

QFrame* makeSectionDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: palette(midlight);"));
    return line;
}

} // namespace zv
