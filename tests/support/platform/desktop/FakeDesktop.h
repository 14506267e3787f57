#pragma once

#include "platform/desktop/DesktopScreens.h"
#include "platform/desktop/FloatingWindow.h"
#include "platform/desktop/PointerLocation.h"

#include <QList>

#include <functional>

namespace kerplin::test {

// Screens a test lays out; the first one is the main screen unless told otherwise.
class FakeScreens final : public DesktopScreens
{
public:
    QList<ScreenInfo> list;
    int mainIndex = 0; // -1: no main screen

    QList<ScreenInfo> screens() const override { return list; }
    std::optional<ScreenInfo> mainScreen() const override
    {
        if (mainIndex < 0 || mainIndex >= list.size())
            return std::nullopt;
        return list.at(mainIndex);
    }
};

class FakePointer final : public PointerLocation
{
public:
    QPointF at;
    QPointF position() const override { return at; }
};

// A window that keeps its frame in exact desktop points and records every move.
class FakeWindow final : public FloatingWindow
{
public:
    QRectF rect;
    std::optional<ScreenInfo> own;
    bool presented = false;
    QList<QPointF> origins; // every setOrigin, in order
    QList<QRectF> frames; // every setFrame, in order
    std::function<void(const QRectF&)> onSetFrame;
    std::function<void(QPointF)> onSetOrigin;

    QRectF frame() const override { return rect; }
    void setOrigin(QPointF origin) override
    {
        rect.moveTo(origin);
        origins << origin;
        if (onSetOrigin)
            onSetOrigin(origin);
    }
    void setFrame(const QRectF& frame) override
    {
        if (onSetFrame)
            onSetFrame(frame);
        rect = frame;
        frames << frame;
    }
    std::optional<ScreenInfo> currentScreen() const override { return own; }
    void present() override { presented = true; }
    void dismiss() override { presented = false; }
    bool isPresented() const override { return presented; }
    QPointF origin() const { return {rect.x(), rect.y()}; }
};

inline ScreenInfo screen(QRectF frame, QRectF visible)
{
    return {frame, visible};
}

inline ScreenInfo screen(QRectF frame)
{
    return {frame, frame};
}

} // namespace kerplin::test
