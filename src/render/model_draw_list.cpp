/*
 * Records the immediate drawing of a document in a display list, keyed by the document's address
 * and scale, and replays it.
 */
#include "render/model_draw_list.h"

#include "render/gl_interface.h"
#include "render/model_drawing.h"

namespace vyr {

void TModelDrawList::Draw(const TDrovanVyrFile& File) {
  TGLInterface& G = GL();
  if (List != 0 && (Compiled != &File || CompiledScale != File.Scale)) Reset();
  if (List == 0) {
    List = G.glGenLists(1);
    if (List == 0) {
      vyr::Draw(File);
      return;
    }
    // GL_COMPILE only records, so the first frame too is drawn by glCallList below.
    G.glNewList(List, GL_COMPILE);
    vyr::Draw(File);
    G.glEndList();
    Compiled = &File;
    CompiledScale = File.Scale;
  }
  G.glCallList(List);
}

void TModelDrawList::Reset() {
  if (List != 0) GL().glDeleteLists(List, 1);
  List = 0;
  Compiled = nullptr;
}

} // namespace vyr
