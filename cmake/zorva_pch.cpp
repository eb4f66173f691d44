// The library that carries the precompiled header the module's libraries share has
// no code of its own.
