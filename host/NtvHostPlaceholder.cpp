// Placeholder: replaced by the host stand-in sources.
