#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWebEngineProfile;
class QWebEngineDownloadRequest;

namespace zv {

// The app's one web engine profile: persistent, named, with cookies, local
// storage and the HTTP cache kept in the data folder, and the app's user agent.
// Made on first use, so start-up does not wait for the engine.
class WebProfile : public QObject {
    Q_OBJECT
public:
    static inline const QString name = QStringLiteral("zarvona");

    // storageFolder: where the engine keeps its data; empty means the app's data
    // folder.
    explicit WebProfile(QString storageFolder = {}, QObject* parent = nullptr);
    ~WebProfile() override;

    QWebEngineProfile* profile();

    // Every cache of the engine, disk included.
    void clearAllCaches();

private:
    static void refuseDownload(QWebEngineDownloadRequest* download);

    QString m_storageFolder;
    QPointer<QWebEngineProfile> m_profile;
};

} // namespace zv
