# The XML layout of the settings file is read with expat (Debian's libexpat1-dev), which
# stays bounded on damaged input where the framework's own XML parser does not.
find_package (EXPAT REQUIRED)
