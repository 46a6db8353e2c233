// The fishing scene's sea: the picture rippling slightly, with moving caustic light on it.
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform float u_time;

float caustic(vec2 p, float t)
{
    float a = sin(p.x * 1.7 + t * 0.9) + sin(p.y * 2.1 - t * 0.7) + sin((p.x + p.y) * 1.3 + t * 1.1);
    return pow(clamp(1.0 - abs(a) * 0.55, 0.0, 1.0), 6.0);
}

void main()
{
    vec2 uv = v_texCoord;
    uv.x += sin(uv.y * 18.0 + u_time * 1.2) * 0.0022;
    uv.y += cos(uv.x * 15.0 + u_time * 0.9) * 0.0022;
    vec4 tex = texture2D(u_texture, uv);
    vec2 p = gl_FragCoord.xy * 0.018;
    float light = caustic(p, u_time) + 0.6 * caustic(p * 1.7 + 3.0, u_time * 1.3);
    vec3 rgb = tex.rgb + vec3(0.55, 0.85, 1.0) * light * 0.09;
    gl_FragColor = vec4(rgb, tex.a);
}
