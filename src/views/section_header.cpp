/*
 * Sets up a list heading as a plain-text label, so that markup in it is shown as written.
 */
#include "views/section_header.h"

namespace zv {

SectionHeader::SectionHeader(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setContentsMargins(16, 16, 16, 4);
    setStyleSheet(QStringLiteral("color: palette(highlight); font-size: 14px; font-weight: 600;"));
    setAccessibleName(text);
}

} // namespace zv
