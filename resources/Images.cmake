# The editor's images, compiled into the module. Each is reached as
# ImageData::<name> with its byte count ImageData::<name>Size, the name being the
# file name with the dot turned into an underscore and other characters that
# cannot stand in an identifier dropped (digits-red32.png gives digitsred32_png).
# tools/imagegen draws them; see its CMakeLists.txt for the commands.
juce_add_binary_data (kestrune_images
    HEADER_NAME "ImageData.h"
    NAMESPACE ImageData
    SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/images/background.png
    ${CMAKE_CURRENT_LIST_DIR}/images/kestrune_logo.png
    ${CMAKE_CURRENT_LIST_DIR}/images/logo-192.png
    ${CMAKE_CURRENT_LIST_DIR}/images/knob96.png
    ${CMAKE_CURRENT_LIST_DIR}/images/newknob64.png
    ${CMAKE_CURRENT_LIST_DIR}/images/shadow96.png
    ${CMAKE_CURRENT_LIST_DIR}/images/shadow64.png
    ${CMAKE_CURRENT_LIST_DIR}/images/gradpitch96.png
    ${CMAKE_CURRENT_LIST_DIR}/images/graddelay96.png
    ${CMAKE_CURRENT_LIST_DIR}/images/gradlevel64.png
    ${CMAKE_CURRENT_LIST_DIR}/images/gradpan64.png
    ${CMAKE_CURRENT_LIST_DIR}/images/gradfeedback64.png
    ${CMAKE_CURRENT_LIST_DIR}/images/gradhicut64.png
    ${CMAKE_CURRENT_LIST_DIR}/images/gradlfo64.png
    ${CMAKE_CURRENT_LIST_DIR}/images/gradgain64.png
    ${CMAKE_CURRENT_LIST_DIR}/images/rect_togglebutton.png
    ${CMAKE_CURRENT_LIST_DIR}/images/levelmeter.png
    ${CMAKE_CURRENT_LIST_DIR}/images/digits-red32.png
    ${CMAKE_CURRENT_LIST_DIR}/images/digits-red26.png
    ${CMAKE_CURRENT_LIST_DIR}/images/displayBackground.png
    ${CMAKE_CURRENT_LIST_DIR}/images/toolbar.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelinput.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labeloutput.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelstereofb.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelshifterslink.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelmono.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labellink.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelrevlink.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelpanlink.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelpingpong.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelboth.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelpitch.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labeldelay.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labellevel.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelpan.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelfeedback.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelhicut.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labellfo.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelmicro.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelmode.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelflange.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labeloff.png
    ${CMAKE_CURRENT_LIST_DIR}/images/labelvintage.png)

set_property (GLOBAL APPEND PROPERTY KESTRUNE_BINARY_TARGETS kestrune_images)
