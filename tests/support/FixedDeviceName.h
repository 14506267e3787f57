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
    QCoro::Task<QString> lookup() override { co_return name; }

    QString name;
};

} // namespace kerplin::test
