#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A small borderless desktop window with the product logo, the product name and version, the
    maker's name and the maker's logo, which opens the maker's web site; "Ok" or Return closes it.
    It can be dragged by its background, keeps the zoom it was opened with, and deletes itself
    when closed, telling its opener through onClose.
*/
class AboutWindow : public juce::TopLevelWindow
{
public:
    static constexpr int width = 440;
    static constexpr int height = 340;
    static constexpr int margin = 20;
    static constexpr juce::uint32 backgroundColour = 0xff121212;
    static constexpr juce::uint32 frameColour = 0xffe3e3cf;
    static constexpr juce::uint32 makerLogoOverColour = 0xff0882d0;
    static constexpr juce::uint32 makerLogoDownColour = 0xffffa500;

    /** onClose is called by the destructor, however the window is closed. */
    explicit AboutWindow (std::function<void()> onClose);
    ~AboutWindow() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    float getDesktopScaleFactor() const override;
    void userTriedToCloseWindow() override;
    int getDesktopWindowStyleFlags() const override;

    /** The children, for tests and screenshots. */
    juce::Label& getTextLabel() noexcept                    { return textLabel; }
    juce::Label& getMakerLabel() noexcept                   { return makerLabel; }
    juce::ImageComponent& getLogoImage() noexcept           { return logoImage; }
    juce::ImageButton& getMakerLogoButton() noexcept        { return makerLogoButton; }
    juce::TextButton& getOkButton() noexcept                { return okButton; }

private:
    void layOutOkButton();
    void layOutLogo();
    void layOutMakerLogoButton();
    void layOutMakerLabel (const juce::String& text);
    void layOutTextLabel (const juce::String& text);

    juce::Label textLabel;
    juce::Label makerLabel;
    juce::ImageComponent logoImage;
    juce::ImageButton makerLogoButton;
    juce::TextButton okButton;
    juce::ComponentDragger dragger;
    std::function<void()> onClose;
    float desktopScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
