# The product identity, in one place: the plug-in target, the factory's web and
# e-mail fields and the source code (through compile definitions) all take it from here.
set (KESTRUNE_PRODUCT_NAME "Kestrune")
set (KESTRUNE_MAKER_NAME "Velmar engineering")
set (KESTRUNE_VERSION "1.0.0")
set (KESTRUNE_MAKER_WEBSITE "https://www.velmar-engineering.com")
set (KESTRUNE_MAKER_EMAIL "support@velmar-engineering.com")
set (KESTRUNE_MANUFACTURER_CODE "Kzrv")
set (KESTRUNE_PLUGIN_CODE "Hmbe")
