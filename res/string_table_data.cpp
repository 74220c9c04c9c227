// Placeholder until the module's string table lands.
