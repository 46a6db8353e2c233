// The black fish: a dark silhouette with a faint violet glow at its edges.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_color;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform float u_time;

void main()
{
    vec4 tex = texture2D(u_texture, v_texCoord) * v_color;
    vec3 straight = tex.a > 0.0 ? tex.rgb / tex.a : vec3(0.0);  // pictures carry premultiplied alpha
    float luma = dot(straight, vec3(0.299, 0.587, 0.114));
    float pulse = 0.5 + 0.5 * sin(u_time * 3.0);
    vec3 dark = vec3(0.04, 0.03, 0.09) + vec3(0.10, 0.04, 0.16) * luma * (0.6 + 0.4 * pulse);
    float alpha = tex.a * 0.92;
    gl_FragColor = vec4(dark * alpha, alpha);
}
