#pragma once
/* The routines of the refrigerant-property library, with C linkage. The fluid is named by a
 * null-terminated text ("R407C"); its data file <name>.fld lies in the data folder given to
 * ILK_Set_Fluids. Units: K, Pa, J/kg, J/(kg K), m3/kg.
 *
 * A routine that cannot give a value (data folder or file missing or malformed, unknown
 * fluid, a state outside the range of the equation, no vapour state) returns 0 (or a status
 * of 0) and leaves a code and a text that ILK_Error hands out until the next routine runs. */
#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define ASEREP_EXPORT __attribute__((visibility("default")))
#else
#define ASEREP_EXPORT
#endif

/* Points the library at its data folder; 1 when the folder exists, else 0. */
ASEREP_EXPORT int ILK_Set_Fluids(const char* ordner);
/* Dew pressure at T into *p; 1 on success, else 0. */
ASEREP_EXPORT int ILK_p_D(const char* stoff, double T, double* p);
/* Dew pressure at T. */
ASEREP_EXPORT double P_D(const char* stoff, double T);
/* Bubble temperature at p. */
ASEREP_EXPORT double T_B(const char* stoff, double p);
/* Dew temperature at p (the inverse of P_D). */
ASEREP_EXPORT double T_D(const char* stoff, double p);
/* Enthalpy of the saturated liquid (bubble point) at T. */
ASEREP_EXPORT double H_L(const char* stoff, double T);
/* Enthalpy, specific volume and entropy of the vapour at (T, p). */
ASEREP_EXPORT double H_TP(const char* stoff, double T, double p);
ASEREP_EXPORT double V_TP(const char* stoff, double T, double p);
ASEREP_EXPORT double S_TP(const char* stoff, double T, double p);
/* Temperature of the vapour at p whose entropy is s. */
ASEREP_EXPORT double T_PS(const char* stoff, double p, double s);
/* The error of the last routine called: its code (0 for none), and its text copied into
 * text[0 .. groesse-1], always terminated, when text is not null. */
ASEREP_EXPORT int ILK_Error(char* text, int groesse);

#ifdef __cplusplus
}
#endif
