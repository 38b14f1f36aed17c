#include "render/gl_null.h"

namespace vyr {

void TNullGL::glGenTextures(GLsizei N, GLuint* Textures) {
  for (GLsizei I = 0; I < N; ++I)
    Textures[I] = 0;
}

GLint TNullGL::gluBuild2DMipmaps(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) {
  return 0;
}

GLhandleARB TNullGL::glCreateShaderObjectARB(GLenum) {
  return 0;
}

GLhandleARB TNullGL::glCreateProgramObjectARB() {
  return 0;
}

void TNullGL::glGetObjectParameterivARB(GLhandleARB, GLenum, GLint* Params) {
  *Params = 0;
}

void TNullGL::glGetInfoLogARB(GLhandleARB, GLsizei MaxLength, GLsizei* Length, GLcharARB* InfoLog) {
  if (MaxLength > 0) InfoLog[0] = '\0';
  if (Length) *Length = 0;
}

const GLubyte* TNullGL::glGetString(GLenum) {
  return reinterpret_cast<const GLubyte*>("");
}

void TNullGL::glGetIntegerv(GLenum, GLint* Params) {
  Params[0] = 0;
}

void TNullGL::glGetFloatv(GLenum, GLfloat* Params) {
  Params[0] = 0;
}

GLboolean TNullGL::glIsEnabled(GLenum) {
  return GL_FALSE;
}

} // namespace vyr
