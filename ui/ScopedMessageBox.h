#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Owns one asynchronous message box: the box is closed when the owner replaces it with another one
    or is destroyed, so that no box outlives the window that asked for it. Empty by default.

    The framework version in use has no scoped message box of its own; this shows the box the way its
    asynchronous alert windows are shown (the associated component's look-and-feel makes the window,
    which is modal while shown and deletes itself when dismissed).
*/
class ScopedMessageBox
{
public:
    ScopedMessageBox() = default;
    ~ScopedMessageBox();

    ScopedMessageBox (ScopedMessageBox&&) noexcept;
    ScopedMessageBox& operator= (ScopedMessageBox&&) noexcept;

    /** Shows a box and hands its result to the callback (which may be empty) when it is dismissed. */
    static ScopedMessageBox show (const juce::MessageBoxOptions& options, std::function<void (int)> callback);

    /** Closes the box if it is still shown; its callback is not called. */
    void close();

    /** The box while it is shown, else null. */
    juce::AlertWindow* getWindow() const noexcept     { return window.getComponent(); }

private:
    juce::Component::SafePointer<juce::AlertWindow> window;
    std::function<void()> onClose;  // silences the callback of the box being closed

    JUCE_DECLARE_NON_COPYABLE (ScopedMessageBox)
};
