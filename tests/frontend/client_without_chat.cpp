// A netplay client that lacks one entry point, which makes it no client at all.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" {
int kailleraGetVersion(char*) {
    return 0;
}
int kailleraInit() {
    return 0;
}
int kailleraShutdown() {
    return 0;
}
int kailleraSetInfos(void*) {
    return 0;
}
int kailleraSelectServerDialog(void*) {
    return 7;
}
int kailleraModifyPlayValues(void*, int) {
    return 7;
}
int kailleraEndGame() {
    return 0;
}
}
// NOLINTEND(readability-identifier-naming)
