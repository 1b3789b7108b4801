#include "ScopedMessageBox.h"

#include <utility>

ScopedMessageBox::~ScopedMessageBox()
{
    close();
}

ScopedMessageBox::ScopedMessageBox (ScopedMessageBox&& other) noexcept
    : window (other.window),
      onClose (std::move (other.onClose))
{
    other.window = nullptr;
    other.onClose = nullptr;
}

ScopedMessageBox& ScopedMessageBox::operator= (ScopedMessageBox&& other) noexcept
{
    if (this != &other)
    {
        close();
        window = other.window;
        onClose = std::move (other.onClose);
        other.window = nullptr;
        other.onClose = nullptr;
    }

    return *this;
}

ScopedMessageBox ScopedMessageBox::show (const juce::MessageBoxOptions& options, std::function<void (int)> callback)
{
    auto* component = options.getAssociatedComponent();
    auto& lookAndFeel = component != nullptr ? component->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();

    auto* box = lookAndFeel.createAlertWindow (options.getTitle(), options.getMessage(),
                                               options.getButtonText (0), options.getButtonText (1), options.getButtonText (2),
                                               options.getIconType(), options.getNumButtons(), component);

    if (box == nullptr)
        return {};

    // A closed box must not report a result: the callback only runs while this owner still has it.
    auto sharedCallback = std::make_shared<std::function<void (int)>> (std::move (callback));

    ScopedMessageBox result;
    result.window = box;
    box->enterModalState (true, juce::ModalCallbackFunction::create ([sharedCallback] (int answer)
                                                                     {
                                                                         if (*sharedCallback != nullptr)
                                                                             (*sharedCallback) (answer);
                                                                     }),
                          true);

    result.onClose = [sharedCallback] { *sharedCallback = nullptr; };
    return result;
}

void ScopedMessageBox::close()
{
    if (onClose != nullptr)
        std::exchange (onClose, nullptr)();

    if (auto* box = window.getComponent())
    {
        window = nullptr;
        delete box;
    }
}
