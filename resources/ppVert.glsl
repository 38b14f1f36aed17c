#version 110
// Per-pixel lighting, vertex stage. Everything comes from the fixed-function state that the
// drawing sets: matrices, the current normal, texture coordinates of unit 0.
//
// The normal is passed on as direction and length apart, so that at every vertex the fragment
// stage sees exactly the eye-space normal that fixed-function lighting would use (it does not
// normalize either), and in between a direction interpolated without shrinking.
//
// Without switches the program serves every mesh. The drawing also compiles it with switches
// that leave out what a mesh does not need, each value worked out as without them:
//   LIT_ONLY           lit meshes only: no colour passed on
//   UNLIT_ONLY         unlit meshes only: no normal, no position
//   DIRECTIONAL_LIGHT  light 0 is directional: no eye-space position
//   UNTEXTURED         unit 0 holds the white pixel: no texture coordinates

#ifndef UNLIT_ONLY
varying vec3 EyeNormalDirection;
varying float EyeNormalLength;
#if !defined(DIRECTIONAL_LIGHT)
varying vec3 EyePosition;
#endif
#endif
#ifndef UNTEXTURED
varying vec2 TexCoord;
#endif

void main()
{
#ifndef UNLIT_ONLY
    vec3 EyeNormal = gl_NormalMatrix * gl_Normal;
    EyeNormalLength = length(EyeNormal);
    EyeNormalDirection = vec3(0.0);
    if (EyeNormalLength > 0.0)
        EyeNormalDirection = EyeNormal / EyeNormalLength;
#if !defined(DIRECTIONAL_LIGHT)
    EyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
#endif
#endif
#ifndef UNTEXTURED
    // Only s and t are read.
    TexCoord = (gl_TextureMatrix[0] * gl_MultiTexCoord0).st;
#endif
#ifndef LIT_ONLY
    gl_FrontColor = gl_Color; // for meshes drawn unlit
#endif
    // Exactly the fixed-function transform.
    gl_Position = ftransform();
}
