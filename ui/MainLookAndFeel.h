#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The dark, flat look of everything the framework draws in the editor: text buttons, text editors,
    alert windows, popup menus, the value bubble's shape, tooltips, the corner resizer and the slider
    pop-up font.

    It draws with the fixed ARGB colours below rather than colour identifiers; the components that
    paint themselves (value bubble, digit labels, tool bar) share some of them, so they are public.
    Every font it makes comes from makeFont().
*/
class MainLookAndFeel : public juce::LookAndFeel_V4
{
public:
    //==============================================================================
    /** Fixed ARGB colours of the editor. */
    static constexpr juce::uint32 popupBackgroundColour = 0xff080808;   ///< popup menu, bubble fill (at alpha 0.7), scroll-arrow gradient
    static constexpr juce::uint32 alertBackgroundColour = 0xff121212;   ///< alert-window background
    static constexpr juce::uint32 outlineColour = 0xff1d1d1d;           ///< text buttons, popup menu, highlighted menu item, bubble
    static constexpr juce::uint32 highlightedItemColour = 0xff282828;   ///< highlighted popup-menu item
    static constexpr juce::uint32 editorBackgroundColour = 0xff050505;  ///< text-editor background
    static constexpr juce::uint32 buttonFaceColour = 0xff00427e;        ///< text-button face
    static constexpr juce::uint32 buttonFaceOverColour = 0xff0882d0;    ///< text-button face under the mouse
    static constexpr juce::uint32 buttonTextColour = 0xfffefefe;        ///< text-button text
    static constexpr juce::uint32 orangeAccentColour = 0xffffa500;      ///< toggled button text, focused editor outline, ticked menu item
    static constexpr juce::uint32 menuTextColour = 0xffb0b0b0;          ///< menu item text, section headers, separators
    static constexpr juce::uint32 greyAccentColour = 0xffa0a0a0;        ///< sub-menu arrows, shortcut texts; tool-bar icons
    static constexpr juce::uint32 highlightedTextColour = 0xfff0f0f0;   ///< highlighted menu-item text, scroll arrows
    static constexpr juce::uint32 infoIconColour = 0xff14abf6;          ///< alert icon for information and question
    static constexpr juce::uint32 warningIconColour = 0xffffba0f;       ///< alert icon for warnings
    static constexpr juce::uint32 tooltipBackgroundColour = 0xfffeffcd; ///< tooltip background
    static constexpr juce::uint32 greyOutlineColour = 0xff444444;       ///< tooltip and unfocused editor outline; value-bubble outline
    static constexpr juce::uint32 darkTextColour = 0xff111111;          ///< tooltip text; value-bubble background
    static constexpr juce::uint32 lightTextColour = 0xffdddddd;         ///< value-bubble text
    static constexpr juce::uint32 digitLabelColour = 0xff555555;        ///< digit labels
    static constexpr juce::uint32 resizerLightColour = 0xffffffff;      ///< light lines of the corner resizer
    static constexpr juce::uint32 resizerDarkColour = 0xff000000;       ///< dark lines of the corner resizer

    //==============================================================================
    /** Builds the base class's default dark scheme and sets the editor's own colour identifiers. */
    MainLookAndFeel();

    /** A font of the default sans-serif typeface (or the named one) with a height in pixels and
        juce::Font style flags; the one place where this look-and-feel makes its fonts.
    */
    static juce::Font makeFont (float height, int styleFlags, const juce::String& typefaceName = {});

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&,
                     const juce::Point<float>& tip, const juce::Rectangle<float>& body) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;

    juce::Font getSliderPopupFont (juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    void drawAlertIcon (juce::Graphics&, juce::MessageBoxIconType, juce::Rectangle<float> square);
    void drawSubMenuArrow (juce::Graphics&, juce::Rectangle<int>& r);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainLookAndFeel)
};
