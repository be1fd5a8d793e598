// The target that builds the precompiled header every other target reuses; it has nothing of
// its own to compile.
