;; Pronunciations the voice's letter-to-sound rules get wrong (loaded after the voice).
;; "Mabe" would come out as one syllable, "maib"; the trainer is "MAH-bay".
(lex.add.entry '("mabe" n (((m aa) 1) ((b ey) 0))))
(lex.add.entry '("tapdown" n (((t ae p) 1) ((d aw n) 1))))
