/*
 * Builds and runs a fixed-size about window that owns itself. The constructor places the children
 * from the bottom up where they depend on each other: the maker's logo sits on the Ok button, the
 * maker's name on that logo, and the text fills what the product logo and the buttons leave. Ok
 * and the system's close request both delete the window, so it must be created with new, and the
 * destructor is the one place that reports the closing.
 */
#include "AboutWindow.h"

#include "common/ProductIdentity.h"
#include "common/ServiceConstants.h"
#include "platform/SystemLauncher.h"

#include <ImageData.h>

AboutWindow::AboutWindow (std::function<void()> onCloseToUse)
    : juce::TopLevelWindow ("About", true),
      onClose (std::move (onCloseToUse))
{
    setSize (width, height);
    setAlwaysOnTop (true);
    // Read once and kept, so getDesktopScaleFactor goes on answering with this value when the
    // global scale changes later.
    desktopScale = juce::Desktop::getInstance().getGlobalScaleFactor();

    // The Ok button must come first and the text last, because the later steps read the bounds set
    // by the earlier ones.
    layOutOkButton();

    const auto text = juce::String (productName) + " v" + productVersion + "\n\n";
    const auto makerText = "\n" + juce::String (makerName);

    layOutLogo();
    layOutMakerLogoButton();
    layOutMakerLabel (makerText);
    layOutTextLabel (text);
}

AboutWindow::~AboutWindow()
{
    // The callback may be empty. The window is already being destroyed here, so the callback must
    // not delete it again.
    if (onClose != nullptr)
        onClose();
}

void AboutWindow::layOutOkButton()
{
    okButton.setButtonText ("Ok");
    okButton.setWantsKeyboardFocus (true);
    okButton.setMouseClickGrabsKeyboardFocus (false);
    okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    okButton.onClick = [this] { delete this; };

    // No parent: the process-wide default look-and-feel, the editor's while it is open.
    auto& lookAndFeel = getLookAndFeel();
    const auto buttonHeight = lookAndFeel.getAlertWindowButtonHeight();
    // The width is measured from the button's text, which therefore has to be set before.
    const auto buttonWidth = lookAndFeel.getTextButtonWidthToFitText (okButton, buttonHeight);
    // Leaves half a button height free below: a height of 28 gives y = 340 - 42 = 298 and a lower
    // edge at 326.
    const auto y = height - buttonHeight * 3 / 2;

    okButton.setBounds (width / 2 - buttonWidth / 2, y, buttonWidth, buttonHeight);
    addAndMakeVisible (okButton);
}

void AboutWindow::layOutLogo()
{
    const auto image = juce::ImageCache::getFromMemory (ImageData::kestrune_logo_png, ImageData::kestrune_logo_pngSize);

    if (logoImage.getImage() != image)
        logoImage.setImage (image);

    // Two thirds in whole pixels: a 355 x 109 image is shown at 236 x 72.
    const auto logoWidth = image.getWidth() * 2 / 3;
    const auto logoHeight = image.getHeight() * 2 / 3;
    logoImage.setBounds (width / 2 - logoWidth / 2, margin, logoWidth, logoHeight);
    addAndMakeVisible (logoImage);
}

void AboutWindow::layOutMakerLogoButton()
{
    const auto image = juce::ImageCache::getFromMemory (ImageData::logo192_png, ImageData::logo192_pngSize);

    // The flags keep the button from taking the image's size and let the image scale to the button
    // in proportion. An opaque overlay colour paints the image's alpha shape in that one colour,
    // so the three states differ by colour alone.
    makerLogoButton.setImages (false, true, true,
                               image, 1.0f, juce::Colour (0xffffffff),
                               image, 1.0f, juce::Colour (makerLogoOverColour),
                               image, 1.0f, juce::Colour (makerLogoDownColour));

    const auto buttonWidth = image.getWidth() / 2;
    const auto buttonHeight = image.getHeight() / 2;
    // Halving and doubling rounds an odd height down to an even one: a 50 pixel image gives height
    // 25, so y lies 24 + 20 = 44 above the Ok button.
    const auto y = okButton.getY() - (buttonHeight / 2) * 2 - margin;

    makerLogoButton.setBounds (width / 2 - buttonWidth / 2, y, buttonWidth, buttonHeight);
    makerLogoButton.onClick = [] { Utils::SystemLauncher::openWebAddress (siteUrl); };
    addAndMakeVisible (makerLogoButton);
}

void AboutWindow::layOutMakerLabel (const juce::String& text)
{
    makerLabel.setText (text, juce::dontSendNotification);

    const auto labelWidth = width - margin;
    const auto labelHeight = juce::roundToInt (makerLabel.getFont().getHeight() * 1.2f);
    const auto y = makerLogoButton.getY() - (labelHeight / 2) * 2 - 4;

    makerLabel.setBounds (width / 2 - labelWidth / 2, y, labelWidth, labelHeight);
    makerLabel.setJustificationType (juce::Justification::centredBottom);
    // Lets clicks on the label reach the window, so it can be dragged there too.
    makerLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (makerLabel);
}

void AboutWindow::layOutTextLabel (const juce::String& text)
{
    auto area = getLocalBounds().reduced (margin);
    // The text starts right below the logo's band: y 20 + 72 = 92 with the compiled-in logo.
    area.removeFromTop (juce::jmin (logoImage.getHeight(), area.getHeight()));
    // Both strips are limited to the height that is left, so a tall logo or button can at worst
    // leave an empty text area.
    area.removeFromBottom (juce::jmin (okButton.getHeight() + margin + makerLogoButton.getHeight(), area.getHeight()));

    textLabel.setBounds (area);
    textLabel.setText (text, juce::dontSendNotification);

    if (textLabel.getJustificationType() != juce::Justification::centred)
        textLabel.setJustificationType (juce::Justification::centred);

    textLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (textLabel);
}

void AboutWindow::mouseDown (const juce::MouseEvent& event)
{
    // Records where the window was grabbed; mouseDrag measures its movement from this point.
    dragger.startDraggingComponent (this, event);
}

void AboutWindow::mouseDrag (const juce::MouseEvent& event)
{
    // No constrainer is passed, so the dragger itself sets no limits on the position.
    dragger.dragComponent (this, event, nullptr);
}

void AboutWindow::paint (juce::Graphics& g)
{
    // Fills the corners outside the rounded frame as well, so the window has no unpainted pixels.
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (frameColour));
    g.drawRoundedRectangle (getLocalBounds().reduced (5).toFloat(), 12.0f, 1.0f);
}

float AboutWindow::getDesktopScaleFactor() const
{
    return desktopScale;
}

void AboutWindow::userTriedToCloseWindow()
{
    // No member may be used after this line, as the object is gone.
    delete this;
}

int AboutWindow::getDesktopWindowStyleFlags() const
{
    // The window never asks for a native title bar, so only these two apply.
    return juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasDropShadow;
}
