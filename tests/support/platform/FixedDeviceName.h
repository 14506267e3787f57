#pragma once

#include "platform/DeviceName.h"

namespace kerplin::test {

// A computer whose name the test sets.
class FixedDeviceName final : public DeviceName
{
public:
    explicit FixedDeviceName(QString name = QString())
        : name(std::move(name))
    { }
    QCoro::Task<QString> lookup() override
    {
        const QString answer = name; // co_return would move from the member itself
        co_return answer;
    }

    QString name;
};

} // namespace kerplin::test
