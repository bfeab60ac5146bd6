# Run in place of a build tool that was not found when the build was
# configured: fails with the message in VIRELDON_MISSING, which says what to
# install.
message(FATAL_ERROR "$ENV{VIRELDON_MISSING}")
