// Placeholder: replaced by the POSIX stand-in sources.
