#version 110
// Per-pixel lighting, vertex stage. Everything comes from the fixed-function state that the
// drawing sets: matrices, the current normal, texture coordinates of unit 0.
//
// The normal is passed on as direction and length apart, so that at every vertex the fragment
// stage sees exactly the eye-space normal that fixed-function lighting would use (it does not
// normalize either), and in between a direction interpolated without shrinking.

varying vec3 EyeNormalDirection;
varying float EyeNormalLength;
varying vec3 EyePosition;

void main()
{
    vec3 EyeNormal = gl_NormalMatrix * gl_Normal;
    EyeNormalLength = length(EyeNormal);
    EyeNormalDirection = vec3(0.0);
    if (EyeNormalLength > 0.0)
        EyeNormalDirection = EyeNormal / EyeNormalLength;
    EyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color; // for meshes drawn unlit
    // Exactly the fixed-function transform.
    gl_Position = ftransform();
}
