#pragma once

#include "platform/browsing_data.h"
#include "platform/desktop_notifications.h"
#include "platform/web_storage_keeper.h"

#include <QHash>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEngineProfile>

#include <memory>

class QWebEngineDownloadRequest;

namespace zv {

// The app's one web engine profile: persistent, with cookies, site storage and
// the HTTP cache kept in the data folder, and the app's user agent. Made on first
// use, so start-up does not wait for the engine.
//
// The engine cannot wipe site storage of a running profile, so clearing it moves
// the app to a fresh profile in a fresh folder: cookies are carried over, every
// page moves on (profileReplaced), and the old profile and its folder go.
class WebProfile : public QObject, public BrowsingData {
    Q_OBJECT
public:
    static inline const QString name = QStringLiteral("zarvona");

    // storageRoot: where the engine keeps its data; empty means the app's data
    // folder. notifications: where the pages' notifications go, every profile's
    // in turn; none: the engine's default (nowhere).
    explicit WebProfile(QString userAgent, QString storageRoot = {},
                        std::unique_ptr<DesktopNotifications> notifications = nullptr,
                        QObject* parent = nullptr);
    ~WebProfile() override;

    DesktopNotifications* notifications() const { return m_notifications.get(); }

    QWebEngineProfile* profile();
    // Starts the engine ahead of the first page, so that page does not wait for it.
    void warmUp();
    // The folder the current profile keeps its data in.
    QString storageFolder() const;

    // A page of `profile` that may outlive its tab (it prints, or waits for a
    // frame) keeps that profile, and its store folder, until `holder` has gone,
    // should a clearing replace it meanwhile. The hold is a child of `holder`, so
    // it goes with it whatever else is done to `holder` (its signals cut, say).
    void keepProfileWhile(QWebEngineProfile* profile, QObject* holder);

    void clearAllCaches(Done done) override;
    void clearHttpCache(Done done) override;
    void deleteAllCookies(Done done) override;

signals:
    // Every page of the old profile must move to `fresh`, or go, before this returns.
    void profileReplaced(QWebEngineProfile* fresh);

private:
    friend class ProfileHold;
    void release(QWebEngineProfile* profile);
    QWebEngineProfile* createProfile(const QString& folder);
    void switchTo(const QString& folder, const QString& previous);
    void retire(QWebEngineProfile* old, const QString& folder);
    static void refuseDownload(QWebEngineDownloadRequest* download);

    QString m_userAgent;
    // Goes before the profiles (children), which its notifications belong to.
    std::unique_ptr<DesktopNotifications> m_notifications;
    WebStorageKeeper m_folders;
    QString m_folder;
    QPointer<QWebEngineProfile> m_profile;
    // How many holders keep each profile alive, and the store folder of a
    // replaced profile that waits for its last holder.
    QHash<QWebEngineProfile*, int> m_holders;
    QHash<QWebEngineProfile*, QString> m_waitingFolders;
    // The live profile's cookies, as its store reports them, to carry over.
    QList<QNetworkCookie> m_cookies;
    QList<Done> m_pendingClears;
    int m_generation = 0;
};

} // namespace zv
