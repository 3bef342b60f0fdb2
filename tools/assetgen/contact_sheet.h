// A review sheet of every picture as the viewer sees it, a PNG for people
// to look at; the show never reads it.
#pragma once
#include <string>
#include <vector>

#include "assetgen/image.h"

class ContactSheet {
public:
    void add(const Canvas& picture) { pictures_.push_back(picture); }
    void add(const Indexed& picture) { pictures_.push_back(toCanvas(picture)); }
    bool write(const std::string& path) const;

private:
    std::vector<Canvas> pictures_;
};
