#pragma once

#include "models/site_permission.h"

#include <QWidget>

class QVBoxLayout;

namespace zv {

class PermissionStore;

// The settings list's "Ruxsatlar": one row per answer the user gave a page
// ("<host>: Kamera — ruxsat berilgan"), each with "Bekor qilish", after which
// the page's next request asks again. Follows the store while it shows.
class PermissionsSection : public QWidget {
    Q_OBJECT
public:
    explicit PermissionsSection(PermissionStore& store, QWidget* parent = nullptr);

    static QString featureLabel(SiteFeature feature);
    static QString rowText(const RememberedAnswer& answer);

private:
    void rebuild();

    PermissionStore& m_store;
    QVBoxLayout* m_rows;
};

} // namespace zv
