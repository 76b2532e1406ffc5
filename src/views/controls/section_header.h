#pragma once

#include <QLabel>

class QFrame;

namespace zv {

// A section's heading in a list: one line in the theme's primary colour.
class SectionHeader : public QLabel {
    Q_OBJECT
public:
    explicit SectionHeader(const QString& text, QWidget* parent = nullptr);
};

// The thin line that closes a section of a list.
QFrame* makeSectionDivider(QWidget* parent);

} // namespace zv
