;; Phrasing and the sentence pauses of the voice (loaded after the voice and lexicon.scm).
;; The voice's statistical phrasing lets "Great! Now ..." run on without a break and breaks inside phrases
;; ("as many <pause> as you can"); a coach breaks where the text is punctuated.
(set! phrase_cart_tree
      '((lisp_token_end_punc in ("?" "." ":" "!"))
        ((BB))
        ((lisp_token_end_punc in ("'" "\"" "," ";"))
         ((B))
         ((n.name is 0) ((BB)) ((NB))))))
(Parameter.set 'Phrase_Method 'cart_tree)

;; (sayLine TEXT WAV PAUSES): synthesises TEXT as one utterance into WAV and writes to PAUSES the start and end
;; (seconds) of each pause that follows a sentence within it, one "start end" a line.
(define (sayLine line wav pauses)
  ;; Utterance takes its text unevaluated.
  (let ((spoken (utt.synth (eval (list (quote Utterance) (quote Text) line))))
        (out (fopen pauses "w")))
    (utt.save.wave spoken wav 'riff)
    (mapcar
     (lambda (word)
       (if (and (item.next word)
                (string-matches (item.feat word "R:Token.parent.punc") ".*[.!?].*")
                (string-equal (item.feat word "R:SylStructure.daughtern.daughtern.R:Segment.n.name") "pau"))
           (format out "%f %f\n"
                   (item.feat word "R:SylStructure.daughtern.daughtern.R:Segment.end")
                   (item.feat word "R:SylStructure.daughtern.daughtern.R:Segment.n.end"))))
     (utt.relation.items spoken 'Word))
    (fclose out)))
