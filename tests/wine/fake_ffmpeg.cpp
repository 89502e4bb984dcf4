// A stand-in for ffmpeg.exe, for the video capture's test under Wine (Debian has no
// Windows ffmpeg): what the program hands an encoder, kept where the test can read it.
// With "-i pipe:0" it copies standard input to the output file (the last argument,
// "file:" taken off); otherwise it copies the first "-i" file there (the mux). Each
// call appends its arguments and the bytes it copied to ffmpeg-calls.txt in the
// current folder. Not part of the download.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string FileName(const char* argument) {
    return std::strncmp(argument, "file:", 5) == 0 ? argument + 5 : argument;
}

long long Copy(FILE* from, FILE* to) {
    char buffer[1 << 16];
    long long total = 0;
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, from)) > 0; total += static_cast<long long>(got))
        if (std::fwrite(buffer, 1, got, to) != got) return -1;
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const char* input = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-i") == 0 && !input) input = argv[i + 1];
    if (!input) return 2;
    FILE* out = std::fopen(FileName(argv[argc - 1]).c_str(), "wb");
    if (!out) return 1;
    long long copied = -1;
    if (std::strcmp(input, "pipe:0") == 0) {
        _setmode(_fileno(stdin), _O_BINARY);
        copied = Copy(stdin, out);
    } else if (FILE* in = std::fopen(FileName(input).c_str(), "rb")) {
        copied = Copy(in, out);
        std::fclose(in);
    }
    if (std::fclose(out) != 0 || copied < 0) return 1;
    if (FILE* calls = std::fopen("ffmpeg-calls.txt", "a")) {
        for (int i = 1; i < argc; ++i) std::fprintf(calls, "%s|", argv[i]);
        std::fprintf(calls, "%lld\n", copied);
        std::fclose(calls);
    }
    return 0;
}
