/*
 * Each picture uses palette entry i as grey i and pixel x XOR y cut to a byte, 320x200 unless
 * sized; the duck is sixteen 64x56 pictures.
 */
#include "assetgen/artwork.h"
static Indexed blank(int w=320,int h=200){ Indexed p(w,h); for(int i=0;i<256;++i) p.pal[i]={uint8_t(i),uint8_t(i),uint8_t(i)}; for(int y=0;y<h;++y)for(int x=0;x<w;++x)p.at(x,y)=uint8_t(x^y); return p;}
Indexed makeEndScreen(){return blank();}
Animation makeAnimation(){Animation a; a.frames.assign(1344000,0); return a;}
std::vector<Indexed> makeDuck(){return std::vector<Indexed>(16,blank(64,56));}
Indexed makeLandscape(){return blank();}
Indexed makeHall(){return blank();}
Indexed makeFractal(){return blank();}
