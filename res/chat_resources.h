#pragma once
// The module's resources: registers its dialog templates and string table with the platform.

/// Registers every dialog template and string of the module; a second call does nothing.
/// Runs when the module loads, before the application object needs its name.
void RegisterChatResources();
