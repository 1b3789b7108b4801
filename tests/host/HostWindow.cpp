/*
 * Puts a plug-in's editor in a desktop window and takes it down again, running the message loop
 * where the plug-in needs time to follow. An instance without an editor leaves the window off the
 * desktop, waitUntilShown() false and the origin at 0, 0.
 */
#include "HostWindow.h"

#include "support/MessageLoop.h"

namespace
{
    const int editorWidth = 1050, editorHeight = 242;
}

HostWindow::HostWindow (juce::AudioPluginInstance& instance, juce::Point<int> topLeft)
    : editor (instance.createEditorIfNeeded())
{
    if (editor == nullptr)
        return;

    window.setOpaque (true);
    window.addAndMakeVisible (*editor);
    window.setBounds (topLeft.x, topLeft.y, editorWidth, editorHeight);
    window.addToDesktop (0);
    window.setVisible (true);
}

HostWindow::~HostWindow()
{
    // The window holds a plain pointer to its child, so the editor is detached before it is
    // deleted.
    if (editor != nullptr)
        window.removeChildComponent (editor.get());

    editor.reset();
    window.removeFromDesktop();
    runMessageLoopFor (100);
}

bool HostWindow::waitUntilShown() const
{
    if (editor == nullptr
        || ! runMessageLoopUntil ([this] { return editor->getWidth() == editorWidth && editor->getHeight() == editorHeight; }, 5000))
        return false;

    runMessageLoopFor (500);   // the plug-in maps its window
    return true;
}

juce::Point<int> HostWindow::getEditorOrigin() const
{
    return editor != nullptr ? editor->getScreenPosition() : juce::Point<int>();
}
