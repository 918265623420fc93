#pragma once
// The extensions of the vault's photos, in lower case: `Picture::fileExtensions()`. Kept here, below
// the model, so that the sync store under it reads the same list (File holds the video lists).

#include <string>
#include <vector>

const std::vector<std::string>& pictureFileExtensions();
