#pragma once

#include "platform/BrowserLauncher.h"

#include <QList>
#include <QUrl>

namespace kerplin::test {

// A browser that records the pages it is asked to open, and can refuse to start.
class RecordingBrowser final : public BrowserLauncher
{
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return starts;
    }

    QList<QUrl> opened;
    bool starts = true;
};

} // namespace kerplin::test
