// Keeps the format-writer library non-empty while writers are added one by one.
namespace formats { int placeholder = 0; }
