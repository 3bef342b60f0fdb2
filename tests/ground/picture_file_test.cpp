// The picture loader on its own: a picture read from a stream it has to look
// at twice (the header first, then the whole picture), and streams that do
// not let it.
#include <gtest/gtest.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ground/picture_file.h"
#include "support/bmp_bytes.h"

namespace {

// A stream over bytes in memory that can refuse to go back: `seekBack`
// false makes every move to an earlier place fail, as on a pipe, and
// `tell` false leaves it with no position at all.
struct OneWayStream {
    std::vector<Uint8> bytes;
    bool seekBack = true, tell = true;
    int at = 0;

    static OneWayStream& of(SDL_RWops* rw) { return *static_cast<OneWayStream*>(rw->hidden.unknown.data1); }
    static int seek(SDL_RWops* rw, int offset, int whence) {
        OneWayStream& s = of(rw);
        if (whence == RW_SEEK_CUR && offset == 0) return s.tell ? s.at : -1;
        const int target = whence == RW_SEEK_SET ? offset : whence == RW_SEEK_CUR ? s.at + offset : int(s.bytes.size()) + offset;
        if (target < 0 || target > int(s.bytes.size()) || (!s.seekBack && target < s.at)) return -1;
        return s.at = target;
    }
    static int read(SDL_RWops* rw, void* to, int size, int count) {
        OneWayStream& s = of(rw);
        const int whole = std::min(count, (int(s.bytes.size()) - s.at) / size);
        std::memcpy(to, s.bytes.data() + s.at, size_t(whole * size));
        s.at += whole * size;
        return whole;
    }
    static int write(SDL_RWops*, const void*, int, int) { return -1; }
    static int close(SDL_RWops* rw) {
        SDL_FreeRW(rw);
        return 0;
    }
    SDL_RWops* open() {
        SDL_RWops* rw = SDL_AllocRW();
        rw->seek = seek;
        rw->read = read;
        rw->write = write;
        rw->close = close;
        rw->hidden.unknown.data1 = this;
        return rw;
    }
};

TEST(PictureFile, ReadsAPictureFromAStreamThatGoesBack) {
    OneWayStream stream{bmpBytes(16, 8, 8, 256)};
    SDL_Surface* picture = readPicture(stream.open(), "fine.bmp", kAnyPicture);
    ASSERT_NE(picture, nullptr) << SDL_GetError();
    EXPECT_EQ(picture->w, 16);
    EXPECT_EQ(picture->h, 8);
    SDL_FreeSurface(picture);
}

TEST(PictureFile, AStreamThatCannotGoBackIsSaidInItsOwnLine) {
    const struct {
        const char* name;
        bool seekBack, tell;
    } cases[] = {
        {"forward only", false, true},
        {"no position", true, false},
    };
    for (const auto& c : cases) {
        OneWayStream stream{bmpBytes(16, 8, 8, 256), c.seekBack, c.tell};
        SDL_ClearError();
        EXPECT_EQ(readPicture(stream.open(), "pipe.bmp", kAnyPicture), nullptr) << c.name;
        EXPECT_EQ(std::string(SDL_GetError()), "pipe.bmp: cannot read it twice") << c.name;
    }
}

}  // namespace
