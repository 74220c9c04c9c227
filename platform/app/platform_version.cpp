// Keeps the platform library non-empty while its pieces land.
namespace zelto_platform {
int Version() {
    return 1;
}
}  // namespace zelto_platform
