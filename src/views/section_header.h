#pragma once

#include <QLabel>

namespace zv {

// A section's heading in a list: one line in the theme's primary colour.
class SectionHeader : public QLabel {
    Q_OBJECT
public:
    explicit SectionHeader(const QString& text, QWidget* parent = nullptr);
};

} // namespace zv
