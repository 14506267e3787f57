#pragma once

#include <QLoggingCategory>

namespace kerplin {

// This layer's logging categories, each defined once in PlatformLogging.cpp. A category that layers
// above use too is declared in the lowest layer that uses it; they include this header.

// kerplin.instance: the one instance per settings file, its runtime folder and the hand-over of addresses
Q_DECLARE_LOGGING_CATEGORY(lcInstance)
// kerplin.launch: the launch's steps, in order, and Qt's translation (the app's launch logs here too)
Q_DECLARE_LOGGING_CATEGORY(lcLaunch)
// kerplin.notifications: desktop notifications not shown or held back
Q_DECLARE_LOGGING_CATEGORY(lcNotifications)
// kerplin.secrets: the Secret Service
Q_DECLARE_LOGGING_CATEGORY(lcSecrets)
// kerplin.signals: SIGTERM, SIGINT, SIGHUP
Q_DECLARE_LOGGING_CATEGORY(lcSignals)
// kerplin.sound: the sound device and the press sounds read (the pet's feedback logs here too)
Q_DECLARE_LOGGING_CATEGORY(lcSound)

} // namespace kerplin
