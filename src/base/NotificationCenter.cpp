/*
 * A process-wide board: post() emits one signal, and each observer's lambda filters it by name.
 */
#include "NotificationCenter.h"

namespace kerplin {

NotificationCenter& NotificationCenter::shared()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo)
{
    Q_EMIT posted(name, userInfo);
}

QMetaObject::Connection NotificationCenter::observe(const QString& name, QObject* context, Handler handler)
{
    return connect(this, &NotificationCenter::posted, context,
        [name, handler = std::move(handler)](const QString& posted, const QVariantMap& info) {
            // Every observer receives every post; only a matching name reaches the handler.
            if (posted == name)
                handler(info);
        });
}

} // namespace kerplin
