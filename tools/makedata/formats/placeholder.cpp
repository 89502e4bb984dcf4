// Keeps the content-builder library non-empty while writers are added one by one.
namespace formats { int placeholder = 0; }
