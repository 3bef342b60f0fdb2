// The capture's option parser on any command line: the input is split into
// arguments at every zero byte. A command line is either refused with a
// reason or gives options the capture can run with.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/options.h"

namespace {

bool endsWith(const std::string& s, const char* tail) {
    const std::string t = tail;
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

void check(const capture::Options& o) {
    if (o.help || o.version) return;
    if (!endsWith(o.output, ".mp4") && !endsWith(o.output, ".mkv")) std::abort();
    if (o.fps < 1 || o.fps > 1000 || o.crf < 0 || o.crf > 51 || o.scale < 0 || o.scale > 16) std::abort();
    if (o.scale != 0 && o.aspect != capture::Aspect::Square) std::abort();
    if (o.startOrder < 0 || o.startOrder > 255) std::abort();
    if (o.stopOrder != -1 && (o.stopOrder <= o.startOrder || o.stopOrder > 256)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"glimmerhorn-capture"};
    std::string word;
    for (size_t i = 0; i < size && words.size() < 64; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);

    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    capture::Options options;
    std::string error;
    if (capture::parseOptions(int(words.size()), argv.data(), options, error))
        check(options);
    else if (error.empty())
        std::abort();
    return 0;
}
