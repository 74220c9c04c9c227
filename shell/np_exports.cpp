// The module's exports are the three entry points defined in the chat library; this unit only
// gives the shared library something of its own to build from.
