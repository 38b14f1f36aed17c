#pragma once
// Where F12 saves the frame: beside the model, under the model's name and the next free number.

#include <string>

namespace vyr {

// FOLDER/NAME-NNN.png for the model file ModelPath (NAME without its extension), NNN the first
// number from 001 on whose file does not exist yet; "frame-NNN.png" in the working folder when
// there is no model file.
std::string NextFrameFileName(const std::string& ModelPath);

} // namespace vyr
