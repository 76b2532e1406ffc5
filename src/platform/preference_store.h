#pragma once

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zv {

// A preference store that could not be read or written.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The app's key-value preference store: QSettings in the native format under the
// application's organisation and name. Each write is synced at once and checked,
// so a failed write reaches the caller as a StoreError. Values that cannot be read
// as the asked type count as absent.
class PreferenceStore {
public:
    PreferenceStore();

    std::optional<QString> text(const QString& key) const;
    std::optional<bool> flag(const QString& key) const;
    std::optional<int> integer(const QString& key) const;
    // Every value under `group`, by its key within the group, as the file gave it back.
    QVariantMap group(const QString& group) const;

    // How a stored value, as the store's file gave it back, reads as each type.
    static std::optional<QString> textOf(const QVariant& value);
    static std::optional<bool> flagOf(const QVariant& value);
    static std::optional<int> integerOf(const QVariant& value);

    void setText(const QString& key, const QString& value);
    void setFlag(const QString& key, bool value);
    void setInteger(const QString& key, int value);
    void remove(const QString& key);

    QString fileName() const;

private:
    void write(const QString& key, const QVariant& value);
    void commit(const QString& what);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace zv
