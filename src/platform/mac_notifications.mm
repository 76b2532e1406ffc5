#include "platform/mac_notifications.h"

#include <QPointer>
#include <QWebEngineNotification>

#import <UserNotifications/UserNotifications.h>

// Read and written on the main thread only.
@interface ZVNotificationDelegate : NSObject <UNUserNotificationCenterDelegate> {
@public
    QPointer<zv::MacNotifications> owner;
}
@end

@implementation ZVNotificationDelegate
- (void)userNotificationCenter:(UNUserNotificationCenter*)center
       willPresentNotification:(UNNotification*)notification
         withCompletionHandler:(void (^)(UNNotificationPresentationOptions))completionHandler
{
    // Shown even while the app is in front, as the page asked.
    completionHandler(UNNotificationPresentationOptionBanner
                      | UNNotificationPresentationOptionList);
}

- (void)userNotificationCenter:(UNUserNotificationCenter*)center
    didReceiveNotificationResponse:(UNNotificationResponse*)response
             withCompletionHandler:(void (^)(void))completionHandler
{
    const QString identifier = QString::fromNSString(response.notification.request.identifier);
    const bool opened =
        [response.actionIdentifier isEqualToString:UNNotificationDefaultActionIdentifier];
    ZVNotificationDelegate* delegate = self;
    dispatch_async(dispatch_get_main_queue(), ^{
      zv::MacNotifications* owner = delegate->owner;
      if (!owner)
          return;
      if (opened)
          owner->clicked(identifier);
      else
          owner->dismissed(identifier);
    });
    completionHandler();
}
@end

namespace zv {

MacNotifications::MacNotifications(QObject* parent)
    : DesktopNotifications(parent)
{
    ZVNotificationDelegate* delegate = [[ZVNotificationDelegate alloc] init];
    delegate->owner = this;
    m_delegate = (__bridge_retained void*)delegate;
    UNUserNotificationCenter* center = [UNUserNotificationCenter currentNotificationCenter];
    center.delegate = delegate;
    // The system asks the user once; a refusal drops notifications quietly.
    [center
        requestAuthorizationWithOptions:(UNAuthorizationOptionAlert | UNAuthorizationOptionSound)
                      completionHandler:^(BOOL, NSError*){
                      }];
}

MacNotifications::~MacNotifications()
{
    [UNUserNotificationCenter currentNotificationCenter].delegate = nil;
    ZVNotificationDelegate* delegate = (__bridge_transfer ZVNotificationDelegate*)m_delegate;
    delegate->owner = nullptr;
    qDeleteAll(m_shown);
}

void MacNotifications::show(std::unique_ptr<QWebEngineNotification> notification)
{
    if (!notification)
        return;
    const QString identifier = notification->tag().isEmpty()
                                   ? QString::number(++m_next)
                                   : notification->origin().toString() + u'#' + notification->tag();
    remove(identifier);
    UNMutableNotificationContent* content = [[UNMutableNotificationContent alloc] init];
    content.title = notification->title().toNSString();
    content.body = notification->message().toNSString();
    UNNotificationRequest* request =
        [UNNotificationRequest requestWithIdentifier:identifier.toNSString()
                                             content:content
                                             trigger:nil];
    [[UNUserNotificationCenter currentNotificationCenter] addNotificationRequest:request
                                                           withCompletionHandler:nil];
    QWebEngineNotification* page = notification.release();
    connect(page, &QWebEngineNotification::closed, this, [this, identifier] {
        if (QWebEngineNotification* closed = m_shown.take(identifier)) {
            [[UNUserNotificationCenter currentNotificationCenter]
                removeDeliveredNotificationsWithIdentifiers:@[ identifier.toNSString() ]];
            closed->deleteLater();
            emit settled(identifier);
        }
    });
    m_shown.insert(identifier, page);
    page->show();
    emit delivered(identifier, page->origin());
}

void MacNotifications::remove(const QString& identifier)
{
    if (QWebEngineNotification* old = m_shown.take(identifier))
        delete old;
}

void MacNotifications::withdrawAll()
{
    [[UNUserNotificationCenter currentNotificationCenter] removeAllDeliveredNotifications];
    qDeleteAll(m_shown);
    m_shown.clear();
}

void MacNotifications::clicked(const QString& identifier)
{
    QWebEngineNotification* page = m_shown.value(identifier);
    if (!page)
        return;
    const QUrl origin = page->origin();
    page->click();
    emit settled(identifier);
    emit activated(origin);
}

void MacNotifications::dismissed(const QString& identifier)
{
    if (QWebEngineNotification* page = m_shown.take(identifier)) {
        page->close();
        page->deleteLater();
    }
}

} // namespace zv
