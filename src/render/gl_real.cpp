#include "render/gl_real.h"

#include <GL/glu.h>

namespace vyr {

namespace {

// Looks Name up and stores it in Entry; leaves Entry null when the loader has no such entry.
template <typename T> void Load(TGetProcAddress Loader, const char* Name, T& Entry) {
  Entry = Loader ? reinterpret_cast<T>(Loader(Name)) : nullptr;
}

} // namespace

TRealGL::TRealGL(TGetProcAddress Loader) {
  Load(Loader, "glActiveTextureARB", ActiveTextureEntry);
  Load(Loader, "glMultiTexCoord2fARB", MultiTexCoord2fEntry);
  Load(Loader, "glCreateShaderObjectARB", CreateShaderObjectEntry);
  Load(Loader, "glShaderSourceARB", ShaderSourceEntry);
  Load(Loader, "glCompileShaderARB", CompileShaderEntry);
  Load(Loader, "glCreateProgramObjectARB", CreateProgramObjectEntry);
  Load(Loader, "glAttachObjectARB", AttachObjectEntry);
  Load(Loader, "glLinkProgramARB", LinkProgramEntry);
  Load(Loader, "glUseProgramObjectARB", UseProgramObjectEntry);
  Load(Loader, "glGetObjectParameterivARB", GetObjectParameterivEntry);
  Load(Loader, "glGetInfoLogARB", GetInfoLogEntry);
  Load(Loader, "glDeleteObjectARB", DeleteObjectEntry);
  Load(Loader, "glGetUniformLocationARB", GetUniformLocationEntry);
  Load(Loader, "glUniform1iARB", Uniform1iEntry);
}

bool TRealGL::HasShaderObjects() const {
  return CreateShaderObjectEntry && ShaderSourceEntry && CompileShaderEntry &&
         CreateProgramObjectEntry && AttachObjectEntry && LinkProgramEntry &&
         UseProgramObjectEntry && GetObjectParameterivEntry && GetInfoLogEntry && DeleteObjectEntry;
}

// OpenGL 1.x and GLU, linked. Each calls the global entry of the same name.

void TRealGL::glEnable(GLenum Cap) {
  ::glEnable(Cap);
}

void TRealGL::glDisable(GLenum Cap) {
  ::glDisable(Cap);
}

void TRealGL::glClearColor(GLfloat Red, GLfloat Green, GLfloat Blue, GLfloat Alpha) {
  ::glClearColor(Red, Green, Blue, Alpha);
}

void TRealGL::glClearDepth(GLdouble Depth) {
  ::glClearDepth(Depth);
}

void TRealGL::glClear(GLbitfield Mask) {
  ::glClear(Mask);
}

void TRealGL::glShadeModel(GLenum Mode) {
  ::glShadeModel(Mode);
}

void TRealGL::glDepthFunc(GLenum Func) {
  ::glDepthFunc(Func);
}

void TRealGL::glBlendFunc(GLenum SFactor, GLenum DFactor) {
  ::glBlendFunc(SFactor, DFactor);
}

void TRealGL::glHint(GLenum Target, GLenum Mode) {
  ::glHint(Target, Mode);
}

void TRealGL::glPolygonMode(GLenum Face, GLenum Mode) {
  ::glPolygonMode(Face, Mode);
}

void TRealGL::glPointSize(GLfloat Size) {
  ::glPointSize(Size);
}

void TRealGL::glPushAttrib(GLbitfield Mask) {
  ::glPushAttrib(Mask);
}

void TRealGL::glPopAttrib() {
  ::glPopAttrib();
}

void TRealGL::glViewport(GLint X, GLint Y, GLsizei Width, GLsizei Height) {
  ::glViewport(X, Y, Width, Height);
}

void TRealGL::glMatrixMode(GLenum Mode) {
  ::glMatrixMode(Mode);
}

void TRealGL::glLoadIdentity() {
  ::glLoadIdentity();
}

void TRealGL::glPushMatrix() {
  ::glPushMatrix();
}

void TRealGL::glPopMatrix() {
  ::glPopMatrix();
}

void TRealGL::glMultMatrixf(const GLfloat* M) {
  ::glMultMatrixf(M);
}

void TRealGL::glTranslatef(GLfloat X, GLfloat Y, GLfloat Z) {
  ::glTranslatef(X, Y, Z);
}

void TRealGL::glRotatef(GLfloat Angle, GLfloat X, GLfloat Y, GLfloat Z) {
  ::glRotatef(Angle, X, Y, Z);
}

void TRealGL::glOrtho(GLdouble Left, GLdouble Right, GLdouble Bottom, GLdouble Top, GLdouble Near,
                      GLdouble Far) {
  ::glOrtho(Left, Right, Bottom, Top, Near, Far);
}

void TRealGL::gluPerspective(GLdouble FovY, GLdouble Aspect, GLdouble Near, GLdouble Far) {
  ::gluPerspective(FovY, Aspect, Near, Far);
}

void TRealGL::glBegin(GLenum Mode) {
  ::glBegin(Mode);
}

void TRealGL::glEnd() {
  ::glEnd();
}

void TRealGL::glVertex3f(GLfloat X, GLfloat Y, GLfloat Z) {
  ::glVertex3f(X, Y, Z);
}

void TRealGL::glNormal3f(GLfloat X, GLfloat Y, GLfloat Z) {
  ::glNormal3f(X, Y, Z);
}

void TRealGL::glColor3f(GLfloat Red, GLfloat Green, GLfloat Blue) {
  ::glColor3f(Red, Green, Blue);
}

void TRealGL::glColor4f(GLfloat Red, GLfloat Green, GLfloat Blue, GLfloat Alpha) {
  ::glColor4f(Red, Green, Blue, Alpha);
}

void TRealGL::glTexCoord2f(GLfloat S, GLfloat T) {
  ::glTexCoord2f(S, T);
}

void TRealGL::glGenTextures(GLsizei N, GLuint* Textures) {
  ::glGenTextures(N, Textures);
}

void TRealGL::glDeleteTextures(GLsizei N, const GLuint* Textures) {
  ::glDeleteTextures(N, Textures);
}

void TRealGL::glBindTexture(GLenum Target, GLuint Texture) {
  ::glBindTexture(Target, Texture);
}

void TRealGL::glTexParameteri(GLenum Target, GLenum Name, GLint Param) {
  ::glTexParameteri(Target, Name, Param);
}

void TRealGL::glTexEnvi(GLenum Target, GLenum Name, GLint Param) {
  ::glTexEnvi(Target, Name, Param);
}

void TRealGL::glTexGeni(GLenum Coord, GLenum Name, GLint Param) {
  ::glTexGeni(Coord, Name, Param);
}

void TRealGL::glTexGenfv(GLenum Coord, GLenum Name, const GLfloat* Params) {
  ::glTexGenfv(Coord, Name, Params);
}

void TRealGL::glTexImage2D(GLenum Target, GLint Level, GLint InternalFormat, GLsizei Width,
                           GLsizei Height, GLint Border, GLenum Format, GLenum Type,
                           const void* Pixels) {
  ::glTexImage2D(Target, Level, InternalFormat, Width, Height, Border, Format, Type, Pixels);
}

GLint TRealGL::gluBuild2DMipmaps(GLenum Target, GLint InternalFormat, GLsizei Width, GLsizei Height,
                                 GLenum Format, GLenum Type, const void* Pixels) {
  return ::gluBuild2DMipmaps(Target, InternalFormat, Width, Height, Format, Type, Pixels);
}

void TRealGL::glGetIntegerv(GLenum Name, GLint* Params) {
  ::glGetIntegerv(Name, Params);
}

void TRealGL::glGetFloatv(GLenum Name, GLfloat* Params) {
  ::glGetFloatv(Name, Params);
}

GLboolean TRealGL::glIsEnabled(GLenum Cap) {
  return ::glIsEnabled(Cap);
}

void TRealGL::glPixelStorei(GLenum Name, GLint Param) {
  ::glPixelStorei(Name, Param);
}

void TRealGL::glReadPixels(GLint X, GLint Y, GLsizei Width, GLsizei Height, GLenum Format,
                           GLenum Type, void* Pixels) {
  ::glReadPixels(X, Y, Width, Height, Format, Type, Pixels);
}

void TRealGL::glFinish() {
  ::glFinish();
}

const GLubyte* TRealGL::glGetString(GLenum Name) {
  const GLubyte* Text = ::glGetString(Name);
  return Text ? Text : reinterpret_cast<const GLubyte*>("");
}

// Looked-up entries: a missing one does nothing, and its queries answer 0.

void TRealGL::glActiveTextureARB(GLenum Unit) {
  if (ActiveTextureEntry) ActiveTextureEntry(Unit);
}

void TRealGL::glMultiTexCoord2f(GLenum Unit, GLfloat S, GLfloat T) {
  if (MultiTexCoord2fEntry) MultiTexCoord2fEntry(Unit, S, T);
}

GLhandleARB TRealGL::glCreateShaderObjectARB(GLenum Type) {
  return CreateShaderObjectEntry ? CreateShaderObjectEntry(Type) : 0;
}

void TRealGL::glShaderSourceARB(GLhandleARB Shader, GLsizei Count, const GLcharARB** Strings,
                                const GLint* Lengths) {
  if (ShaderSourceEntry) ShaderSourceEntry(Shader, Count, Strings, Lengths);
}

void TRealGL::glCompileShaderARB(GLhandleARB Shader) {
  if (CompileShaderEntry) CompileShaderEntry(Shader);
}

GLhandleARB TRealGL::glCreateProgramObjectARB() {
  return CreateProgramObjectEntry ? CreateProgramObjectEntry() : 0;
}

void TRealGL::glAttachObjectARB(GLhandleARB Program, GLhandleARB Shader) {
  if (AttachObjectEntry) AttachObjectEntry(Program, Shader);
}

void TRealGL::glLinkProgramARB(GLhandleARB Program) {
  if (LinkProgramEntry) LinkProgramEntry(Program);
}

void TRealGL::glUseProgramObjectARB(GLhandleARB Program) {
  if (UseProgramObjectEntry) UseProgramObjectEntry(Program);
}

void TRealGL::glGetObjectParameterivARB(GLhandleARB Object, GLenum Name, GLint* Params) {
  if (GetObjectParameterivEntry)
    GetObjectParameterivEntry(Object, Name, Params);
  else
    *Params = 0;
}

void TRealGL::glGetInfoLogARB(GLhandleARB Object, GLsizei MaxLength, GLsizei* Length,
                              GLcharARB* InfoLog) {
  if (GetInfoLogEntry) {
    GetInfoLogEntry(Object, MaxLength, Length, InfoLog);
    return;
  }
  if (MaxLength > 0) InfoLog[0] = '\0';
  if (Length) *Length = 0;
}

void TRealGL::glDeleteObjectARB(GLhandleARB Object) {
  if (DeleteObjectEntry) DeleteObjectEntry(Object);
}

} // namespace vyr

namespace vyr {

// ---- Added for the wireframe, the markers and unlit meshes under the shaders (to join the
// entry list) ----

void TRealGL::glPolygonOffset(GLfloat Factor, GLfloat Units) {
  ::glPolygonOffset(Factor, Units);
}

void TRealGL::glLineWidth(GLfloat Width) {
  ::glLineWidth(Width);
}

GLint TRealGL::glGetUniformLocationARB(GLhandleARB Program, const GLcharARB* Name) {
  return GetUniformLocationEntry ? GetUniformLocationEntry(Program, Name) : -1;
}

void TRealGL::glUniform1iARB(GLint Location, GLint Value) {
  if (Uniform1iEntry) Uniform1iEntry(Location, Value);
}

} // namespace vyr
